// The Restore page: its controls, the choice of image file and target, and
// the page switch that lends it the Clone page's log and progress panel.
#include "DragEdit.h"
#include "DriveDropDown.h"
#include "FileDialogFilter.h"
#include "MainFrm.h"
#include "MessageService.h"
#include "PellinPanel.h"
#include "SearchFrm.h"
#include "SpecConsts.h"
#include "host/PathFacts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// PlaceLogArea puts the shared log in this grid row, which is the one given stretch. The row above
// holds the log prompt.
constexpr int kRestoreLogRow = 4;
// The five columns hold the labels, the fields, the browse button, the search button and the start
// button. The prompt spans all five.
constexpr int kRestoreColumns = 5;
constexpr int kSmallButtonWidth = 32;

// Sets the object name, which the #palRestoreTab style sheet selector matches, and returns the
// same pointer so it can wrap the new expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The hint is translated through QObject::tr in the QObject context.
QPushButton* SmallButton(QWidget* parent, const char* name, const QIcon& icon, const char* hint) {
    auto* button = Named(new QPushButton(parent), name);
    button->setIcon(icon);
    button->setFixedWidth(kSmallButtonWidth);
    button->setToolTip(QObject::tr(hint));
    return button;
}

} // namespace

void TMainForm::BuildRestorePage() {
    palRestoreTab = Named(new TPellinPanel(this), "palRestoreTab");
    // The selector works only because Named has already given the panel this object name.
    palRestoreTab->setStyleSheet("#palRestoreTab { background-color: #e8f1fb; }");
    btnRestoreTab = Named(new QPushButton(tr(kRestoreTab), this), "btnRestoreTab");
    labRestoreSelSrcFile =
        Named(new QLabel(tr(kRestoreSelSrcFile), palRestoreTab), "labRestoreSelSrcFile");
    txtRestoreSrcFile = Named(new TDragEdit(palRestoreTab), "txtRestoreSrcFile");
    btnRestoreSrcMore = Named(new QPushButton("...", palRestoreTab), "btnRestoreSrcMore");
    btnRestoreSrcMore->setFixedWidth(kSmallButtonWidth);
    btnRestoreSrcMore->setToolTip(tr(kHintRestoreSrcMore));
    btnRestoreSrcSearch = SmallButton(palRestoreTab, "btnRestoreSrcSearch",
                                      style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      kHintRestoreSrcSearch);
    labRestoreSelDstFile =
        Named(new QLabel(tr(kRestoreSelDstFile), palRestoreTab), "labRestoreSelDstFile");
    cmbRestoreDstDrives = Named(new QComboBox(palRestoreTab), "cmbRestoreDstDrives");
    btnRestoreDstRefresh =
        SmallButton(palRestoreTab, "btnRestoreDstRefresh",
                    style()->standardIcon(QStyle::SP_BrowserReload), kHintSrcRefresh);
    labRestoreDstIdentity = NewDriveIdentityLabel(palRestoreTab, "labRestoreDstIdentity");
    // The hidden field mirrors the drop-down's text through cmbRestoreDstDrivesChange.
    txtRestoreDstFile = Named(new QLineEdit(palRestoreTab), "txtRestoreDstFile");
    txtRestoreDstFile->hide();
    chkRestoreMoreTargets =
        Named(new QCheckBox(tr(kRestoreMoreTargets), palRestoreTab), "chkRestoreMoreTargets");
    chkRestoreMoreTargets->setToolTip(tr(kHintRestoreMoreTargets));
    lstRestoreMoreTargets = Named(new QListWidget(palRestoreTab), "lstRestoreMoreTargets");
    // The list is at most 90 pixels high and stays hidden until chkRestoreMoreTargetsChange shows
    // it.
    lstRestoreMoreTargets->setMaximumHeight(90);
    lstRestoreMoreTargets->hide();
    Label7 = Named(new QLabel(tr(kRestoreDstNote), palRestoreTab), "Label7");
    Label7->setStyleSheet("color: red; font-weight: bold;");
    Label7->setWordWrap(true); // on a small screen the note takes two lines
    btnRestore = Named(new QPushButton(tr(kStartRestore), palRestoreTab), "btnRestore");
    btnRestore->setMinimumWidth(130);
    labRestoreLogPrompt =
        Named(new QLabel(tr(kRestoreLogPrompt), palRestoreTab), "labRestoreLogPrompt");
    // A label's shortcut key moves focus to its buddy field.
    labRestoreSelSrcFile->setBuddy(txtRestoreSrcFile);
    labRestoreSelDstFile->setBuddy(cmbRestoreDstDrives);
    RestoreOpenDialog = Named(new QFileDialog(this), "RestoreOpenDialog");
    RestoreOpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);

    // The source field ends 5 pixels left of its browse button; the target
    // drop-down ends where the source field ends.
    auto* grid = FRestoreGrid = new QGridLayout(palRestoreTab);
    grid->setContentsMargins(10, 8, 10, 4);
    grid->setHorizontalSpacing(5);
    grid->addWidget(labRestoreSelSrcFile, 0, 0);
    grid->addWidget(txtRestoreSrcFile, 0, 1);
    grid->addWidget(btnRestoreSrcMore, 0, 2);
    grid->addWidget(btnRestoreSrcSearch, 0, 3);
    grid->addWidget(labRestoreSelDstFile, 1, 0);
    // The target column stacks the drop-down, its identity label, the box and the list 2 pixels
    // apart, all in cell (1, 1).
    auto* target = new QVBoxLayout;
    target->setSpacing(2);
    target->addWidget(cmbRestoreDstDrives);
    target->addWidget(labRestoreDstIdentity);
    target->addWidget(chkRestoreMoreTargets);
    target->addWidget(lstRestoreMoreTargets);
    grid->addLayout(target, 1, 1);
    // The hidden field shares cell (1, 1) at the top; since it never shows, the stacked layout is
    // what is seen.
    grid->addWidget(txtRestoreDstFile, 1, 1, Qt::AlignTop);
    grid->addWidget(btnRestoreDstRefresh, 1, 2, Qt::AlignTop);
    grid->addWidget(Label7, 2, 1, 1, 3);
    // The start button spans rows 0 and 1 in the last column.
    grid->addWidget(btnRestore, 0, 4, 2, 1);
    // The prompt sits in the row above the log and spans all columns. Row stretch gives any spare
    // height to the log row.
    grid->addWidget(labRestoreLogPrompt, kRestoreLogRow - 1, 0, 1, kRestoreColumns);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(kRestoreLogRow, 1);
    AddPage(palRestoreTab);
    AddPageButton(btnRestoreTab, kRestorePage, 2); // after the Batch Clone page's button

    connect(btnRestore, &QPushButton::clicked, this, &TMainForm::btnRestoreClick);
    connect(btnRestoreSrcMore, &QPushButton::clicked, this, &TMainForm::btnRestoreSrcMoreClick);
    connect(btnRestoreSrcSearch, &QPushButton::clicked, this, &TMainForm::btnRestoreSrcSearchClick);
    connect(btnRestoreDstRefresh, &QPushButton::clicked, this, &TMainForm::btnDriveRefreshClick);
    // Each change of target updates the hidden field and the identity label.
    connect(cmbRestoreDstDrives, &QComboBox::currentIndexChanged, this,
            &TMainForm::cmbRestoreDstDrivesChange);
    connect(txtRestoreSrcFile, &TDragEdit::OnDropFile, this, &TMainForm::txtRestoreSrcFileDropFile);
    connect(chkRestoreMoreTargets, &QCheckBox::toggled, this,
            &TMainForm::chkRestoreMoreTargetsChange);
}

// The product's set-up of the page, once the window exists.
void TMainForm::SetUpRestorePage() {
    // Both labels get the wider one's width plus 2: widths of 80 and 95 make both 97.
    SetButtonStyle(btnRestore, "startbutton");
    // Both labels end the same distance before their fields.
    const int width = std::max(labRestoreSelSrcFile->sizeHint().width(),
                               labRestoreSelDstFile->sizeHint().width());
    labRestoreSelSrcFile->setMinimumWidth(width + 2);
    labRestoreSelDstFile->setMinimumWidth(width + 2);
    // Only a single existing file can be chosen.
    RestoreOpenDialog->setFileMode(QFileDialog::ExistingFile);
    RestoreOpenDialog->setNameFilters(GetFilterNames(tr(kRestoreFilter)));
    txtRestoreSrcFile->DragAccept(true);
    txtRestoreSrcFile->AcceptAddresses(true); // an image's address, dropped from a browser
}

void TMainForm::btnRestoreSrcMoreClick() {
    // A cancelled dialog, or one with no selection, leaves the source as it was. Otherwise the
    // first selected file is shown as host::PathOnDisk gives it.
    if (!RestoreOpenDialog->exec() || RestoreOpenDialog->selectedFiles().isEmpty())
        return;
    txtRestoreSrcFile->setText(host::PathOnDisk(RestoreOpenDialog->selectedFiles().constFirst()));
}

void TMainForm::CreateSearchForm() {
    // The form is made once and kept for later searches.
    if (!FSearchForm)
        FSearchForm = new TSearchForm(Messages(), this);
}

// One file is wanted; a search that was cancelled, or closed without Add
// Selected, leaves the source as it was.
void TMainForm::btnRestoreSrcSearchClick() {
    CreateSearchForm();
    FSearchForm->SetSkins(styleSheet(), styleSheet(), QString(), QString());
    FSearchForm->SetMultiSelect(false);
    // Tag is set to 0 before the form is shown, so a 1 afterwards can only have come from the form
    // during this showing.
    FSearchForm->Tag = 0;
    Messages().ShowModal(FSearchForm);
    const QStringList chosen = FSearchForm->SelectedFiles();
    if (FSearchForm->Tag == 1 && !chosen.isEmpty())
        txtRestoreSrcFile->setText(chosen.constFirst());
}

void TMainForm::txtRestoreSrcFileDropFile(QObject*, const QString& file) {
    txtRestoreSrcFile->setText(file);
}

void TMainForm::OpenImageToRestore(const QString& image) {
    // The page is switched first, then the image is put in its source field.
    MainTabChange(kRestorePage);
    txtRestoreSrcFile->setText(image);
}

void TMainForm::cmbRestoreDstDrivesChange() {
    // ShowChosenDrive fills the identity label for the newly chosen drive.
    txtRestoreDstFile->setText(cmbRestoreDstDrives->currentText());
    ShowChosenDrive(cmbRestoreDstDrives, FDriveList, labRestoreDstIdentity);
}

// The Clone and Restore pages share one log: it moves, with the progress
// panel and Save Log, to whichever of them is shown. Help is reached by F1.
void TMainForm::MainTabChanged(int index) {
    // Both panels are hidden first. Only the Clone and Restore pages show the progress panel
    // again, and only Restore shows its own panel, so every other page leaves both hidden.
    palProgress->hide();
    palRestoreTab->hide();
    if (index == kClonePage) {
        // The shared log moves into the Clone page's grid, and its prompt is raised over it.
        PlaceLogArea(RepairTabGrid(), kRepairLogRow, kRepairColumns);
        palProgress->show();
        labRepairLogPrompt->raise();
    } else if (index == kRestorePage) {
        btnRestoreTab->setChecked(true);
        palRestoreTab->show();
        // The log moves into this page's grid at its stretched row; the prompt is then raised so
        // the log does not cover it.
        PlaceLogArea(FRestoreGrid, kRestoreLogRow, kRestoreColumns);
        labRestoreLogPrompt->raise();
        palProgress->show();
        // The About page hides the footer; this page has its links.
        palLeftFooter->show();
        btnFacebookLike->show();
        btnFeedback->show();
    }
    // The Help button is hidden whichever page is shown.
    btnHelp->hide();
}
