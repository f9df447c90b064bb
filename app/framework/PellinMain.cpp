// Set-up, pages, links and help of the framework's main window.
#include "PellinMain.h"

#include "DragEdit.h"
#include "ElapsedTime.h"
#include "FileDialogFilter.h"
#include "MessageService.h"
#include "PellinConsts.h"
#include "PellinPanel.h"
#include "PellinSetting.h"
#include "ShellOpen.h"
#include "TrackingCode.h"
#include "VersionInfo.h"
#include "host/PathFacts.h"
#include "host/TypedPath.h"
#include "logdlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

using namespace pellin_text;

namespace {

// The window's fixed size where the screen allows it: FitAndCentreOnScreen bounds it by the
// available area minus the frame, e.g. an area of 900×600 with a 2×30 frame gives 898×545.
constexpr int kWindowWidth = 955;
constexpr int kWindowHeight = 545;
// The private message a window posts itself on its first show (3024).
const QEvent::Type kAutoUpdateEvent = static_cast<QEvent::Type>(QEvent::User + 2024);

} // namespace

// The Build steps create the pages before the page layout adds them. ConnectLinks and
// ConnectBatchPage come last because they connect to widgets built above.
TPellinMainForm::TPellinMainForm(MessageService& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      FMessages(messages) {
    setObjectName("MainForm");
    FPageArea = new QWidget(this);
    FPageArea->setObjectName("palClient");
    BuildHeader();
    BuildClonePage();
    BuildBatchPage();
    BuildOptionsPage();
    BuildAboutPage();
    BuildFooter();

    FPageLayout = new QVBoxLayout(FPageArea);
    FPageLayout->setContentsMargins(0, 0, 0, 0);
    // All four pages sit in one layout, and MainTabChange hides every one of them except the page
    // it shows.
    for (QWidget* page : {palRepairTab, palBatchRepairTab, palOptionsTab, palAboutTab})
        FPageLayout->addWidget(page);
    // The window's own size where the screen has room for it; on a smaller
    // screen it shrinks to fit: the log gives up height and long notes wrap,
    // and only a screen smaller still makes the contents scroll.
    auto* content = new QWidget;
    content->setObjectName("palContent");
    auto* window = new QVBoxLayout(content);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(palHeader);
    window->addWidget(FPageArea, 1);
    window->addWidget(palLeftFooter, 0, Qt::AlignLeft);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("palScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);

    // The timer ticks once a minute to refresh the consumed time. BatchTimer gets the same
    // interval but no connection here.
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(60000);
    connect(Timer, &QTimer::timeout, this, &TPellinMainForm::TimerTimer);
    BatchTimer = new QTimer(this);
    BatchTimer->setObjectName("BatchTimer");
    BatchTimer->setInterval(60000);

    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName("SaveDialog");
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Keeps the default suffix in step with the filter the user picks.
    connect(SaveDialog, &QFileDialog::filterSelected, this, &TPellinMainForm::SaveDialogTypeChange);
    SaveLogDialog = new TSaveLogDialog(this);
    SaveLogDialog->setObjectName("SaveLogDialog");
    ConnectLinks();
    ConnectBatchPage();
}

TPellinMainForm::~TPellinMainForm() = default;

// Ends with InitForm, so the product's set-up starts from a window with no run going and the Clone
// page showing.
void TPellinMainForm::FormCreate() {
    QApplication::setApplicationName(kAppTitle);
    setWindowTitle(kAppTitle);
    // The object the worker's engine messages are delivered to.
    FHFormWnd = new QObject(this);
    FHFormWnd->setObjectName("HFormWnd");
    FitAndCentreOnScreen();
    // The start buttons' two looks.
    setStyleSheet("QPushButton[skinStyle=\"stopbutton\"] { color: #b00000; font-weight: bold; }");
    // The same filter text is given to GetFilterExt in SaveDialogTypeChange, so the two lists
    // number their filters alike.
    SaveDialog->setNameFilters(GetFilterNames(tr(kSaveFilter)));
    AlignSourceAndOutputFields();
    txtSrcFile->DragAccept(true);
    connect(txtSrcFile, &TDragEdit::OnDropFile, txtSrcFile,
            [this](QObject*, const QString& file) { txtSrcFile->setText(file); });
    SetButtonStyle(btnRepair, "startbutton");
    SetButtonStyle(btnRepairFiles, "startbutton");
    labProgress->setText(tr(kProgress).arg(0));
    labBatchProgress->setText(tr(kProgress).arg(0));
    labConsumedTime->setText(
        FormatElapsedTime(kElapsedDisplayPattern, std::chrono::milliseconds(0)));
    labBatchConsumedTime->setText(
        FormatElapsedTime(kElapsedDisplayPattern, std::chrono::milliseconds(0)));
    labTitle->setText(kAppTitle);
    labVersion->setText(
        GetVersionText(QCoreApplication::applicationFilePath(), TVersionKind::FullFileVersion));
    // Resets the run state: no run going and no stop asked. It also selects the Clone page and the
    // Options sub-page.
    Timer->stop();
    FRun.kind = RunKind::None;
    FRun.stopping = false;
    FActiveMainTabIndex = kClonePage;
    FActiveSubTabIndex = 1;
    btnOptionsSubTab->setChecked(true);
    MainTabChange(kClonePage);
    ConnectSessionEnd();
    InitForm();
}

// Removes the application-wide event filter and the message object before DoneForm runs the
// product's tear-down.
void TPellinMainForm::FormDestroy() {
    qApp->removeEventFilter(this);
    delete FHFormWnd;
    FHFormWnd = nullptr;
    DoneForm();
}

// The window's size, no larger than the screen's available area, centred
// within it. Before the first show the frame is not known yet: the window
// is fitted again once it is.
void TPellinMainForm::FitAndCentreOnScreen() {
    // Without a screen the size and position stay as they are.
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect area = where->availableGeometry();
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    setFixedSize(QSize(kWindowWidth, kWindowHeight).boundedTo(area.size() - frameExtra));
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

// The source and output fields start 7 pixels right of the wider label.
void TPellinMainForm::AlignSourceAndOutputFields() {
    // E.g. labels 150 and 170 pixels wide give both labels a minimum width of 177.
    const int width =
        std::max(labSelSrcFile->sizeHint().width(), labSelDstFile->sizeHint().width());
    labSelSrcFile->setMinimumWidth(width + 7);
    labSelDstFile->setMinimumWidth(width + 7);
}

void TPellinMainForm::SetButtonStyle(QPushButton* button, const char* style) {
    button->setProperty("skinStyle", style);
    // The style sheet does not pick up a changed dynamic property by itself, so the button is
    // unpolished and polished again to take the new skinStyle rule.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void TPellinMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs on the first show only; showing the window again later neither re-centres it
    // nor resets its page.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TPellinMainForm::FormShow() {
    FitAndCentreOnScreen();
    btnRepairTab->setFocus();
    MainTabChange(kClonePage);
    QCoreApplication::postEvent(this, new QEvent(kAutoUpdateEvent));
}

void TPellinMainForm::customEvent(QEvent* event) {
    // The event reaches the base class whether or not the check runs.
    if (event->type() == kAutoUpdateEvent && chkAutoUpdate->isChecked())
        RunAutoUpdate();
    QWidget::customEvent(event);
}

// A program without updates checks for none.
void TPellinMainForm::RunAutoUpdate() {}

// Hides every built-in page and footer button, then shows what the index needs: on the About page
// the whole footer is hidden. For any other index no built-in page is shown and the footer keeps
// its state; MainTabChanged follows in every case.
void TPellinMainForm::MainTabChange(int index) {
    FActiveMainTabIndex = index;
    for (QWidget* w : {palRepairTab, palBatchRepairTab, palOptionsTab, palAboutTab,
                       palOptionsSubTab, palAdvOptionsSubTab})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(btnHelp), static_cast<QWidget*>(btnFacebookLike),
                       static_cast<QWidget*>(btnFeedback)})
        w->hide();
    if (index == kClonePage || index == kBatchPage) {
        // The page button group must hold a button whose id equals the page number.
        FPageButtons->button(index)->setChecked(true);
        (index == kClonePage ? palRepairTab : palBatchRepairTab)->show();
        btnHelp->show();
        btnFacebookLike->show();
        btnFeedback->show();
        palLeftFooter->show();
    } else if (index == kOptionsPage) {
        btnOptionsTab->setChecked(true);
        palOptionsTab->show();
        // Reopens the sub-page last chosen: 2 when Advanced is checked, else 1.
        SubTabChange(btnAdvOptionsSubTab->isChecked() ? 2 : 1);
        btnHelp->show();
        palLeftFooter->show();
    } else if (index == kAboutPage) {
        btnAboutTab->setChecked(true);
        palAboutTab->show();
        palLeftFooter->hide();
    }
    MainTabChanged(index);
}

void TPellinMainForm::MainTabChanged(int) {}

// 2 shows Advanced Options; any other value shows Options.
void TPellinMainForm::SubTabChange(int index) {
    FActiveSubTabIndex = index;
    palOptionsSubTab->hide();
    palAdvOptionsSubTab->hide();
    (index == 2 ? palAdvOptionsSubTab : palOptionsSubTab)->show();
    (index == 2 ? btnAdvOptionsSubTab : btnOptionsSubTab)->setChecked(true);
}

// Shows the time since FRun.jobStart, and only while a run is going.
void TPellinMainForm::TimerTimer() {
    if (IsRunGoing())
        labConsumedTime->setText(FormatElapsedTime(
            kElapsedDisplayPattern,
            std::chrono::milliseconds(FRun.jobStart.msecsTo(QDateTime::currentDateTime()))));
}

void TPellinMainForm::btnDstMoreClick() {
    SaveDialog->selectFile(QString());
    const QStringList filters = SaveDialog->nameFilters();
    // The saved index counts from 1 and is clamped to the filters there are: a stored 7 with five
    // filters selects the fifth, and without settings the first is used.
    const int index = std::clamp(FSetting ? FSetting->SaveFilterIndex : 1, 1,
                                 std::max<int>(1, static_cast<int>(filters.size())));
    if (!filters.isEmpty())
        SaveDialog->selectNameFilter(filters[index - 1]);
    // Called directly so that the default suffix matches the preselected filter before the dialog
    // opens.
    SaveDialogTypeChange(SaveDialog->selectedNameFilter());
    if (!SaveDialog->exec() || SaveDialog->selectedFiles().isEmpty())
        return;
    if (FSetting)
        FSetting->SaveFilterIndex =
            static_cast<int>(SaveDialog->nameFilters().indexOf(SaveDialog->selectedNameFilter())) +
            1;
    txtDstFile->setText(host::PathOnDisk(SaveDialog->selectedFiles().constFirst()));
}

// The default extension follows the chosen filter; "*" means none.
void TPellinMainForm::SaveDialogTypeChange(const QString& filter) {
    // The filter's position counting from 1: the gzip filter, third in kSaveFilter, gives 3.
    const int index = static_cast<int>(SaveDialog->nameFilters().indexOf(filter)) + 1;
    const QString ext = GetFilterExt(tr(kSaveFilter), index);
    SaveDialog->setDefaultSuffix(ext == "*" ? QString() : ext);
}

// The logo and the homepage link open the same page, as do both social buttons.
void TPellinMainForm::ConnectLinks() {
    connect(labHomepage, &QLabel::linkActivated, this, [this] { OpenLink(kHomepageUrl); });
    connect(labSupportCenter, &QLabel::linkActivated, this,
            [this] { OpenLink(kSupportCenterUrl); });
    connect(labEmail, &QLabel::linkActivated, this,
            [] { ShellOpen(QUrl(QString("mailto:") + kSupportEmail)); });
    connect(imgLogo, &QPushButton::clicked, this, [this] { OpenLink(kHomepageUrl); });
    connect(btnFacebookLike, &QPushButton::clicked, this, [this] { OpenLink(kSocialPageUrl); });
    connect(btnFacebookLikeImage, &QPushButton::clicked, this,
            [this] { OpenLink(kSocialPageUrl); });
    connect(btnFeedback, &QPushButton::clicked, this, [this] { OpenLink(kContactPageUrl); });
    connect(btnMoreDir, &QPushButton::clicked, this, [this] {
        const QString dir = host::PathOnDisk(QFileDialog::getExistingDirectory(
            this, tr(kSelectTempDir), host::TypedPath(txtTempDir->text())));
        // An empty result means the chooser was cancelled, and the field keeps its text.
        if (!dir.isEmpty())
            txtTempDir->setText(dir);
    });
}

void TPellinMainForm::OpenLink(const QString& url) {
    ShellOpen(QUrl(AddTrackingCode(url)));
}

void TPellinMainForm::btnHelpClick() {
    OpenHelpFile();
}

// F1 opens help and is not passed on; every other key goes to the base class.
void TPellinMainForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OpenHelpFile();
        return;
    }
    QWidget::keyPressEvent(event);
}

// MainTabChange hides only the built-in pages, so the product has to show and hide a page added
// here itself, through MainTabChanged.
void TPellinMainForm::AddPage(QWidget* page) {
    page->setParent(FPageArea);
    page->hide();
    FPageLayout->addWidget(page);
}
