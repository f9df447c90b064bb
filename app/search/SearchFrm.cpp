// The search window's behaviour: criteria into the file search, its events
// into the result list, and the ways the window closes.
#include "SearchFrm.h"

#include "ElapsedTime.h"
#include "FileSearch.h"
#include "MessageService.h"
#include "PellinPanel.h"
#include "SearchConsts.h"
#include "SearchResults.h"
#include "ShellOpen.h"
#include "ShownText.h"
#include "host/HardDrives.h"
#include "host/PathFacts.h"
#include "host/TypedPath.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace search_text;

namespace {

// The window's design size and its smallest allowed size; the button positions below are laid out
// for the design width.
constexpr int kWindowWidth = 765;
constexpr int kWindowHeight = 505;
constexpr int kMinWidth = 757;
constexpr int kMinHeight = 497;
constexpr int kAdvOptionsHeight = 131;
constexpr int kFileNameRight = 467;
// Left edges of the bottom buttons at the window's design width.
constexpr int kHelpLeft = 8;
// In single-select mode Add Selected takes the place of the hidden Unselect All button.
constexpr int kAddSelectedMultiLeft = 307;
constexpr int kSelectAllLeft = 417;
constexpr int kUnselectAllLeft = 527;
constexpr int kCloseLeft = 637;
constexpr int kButtonTop = 8;
// The result list's size column, with the three times after it.
constexpr int kSizeColumn = 2;
// Room in a cell besides its text: the view's own margins and a little air.
constexpr int kCellPadding = 12;

// Matches the property SetSearchButton sets; SetSkins appends it after the skins so the stop
// button keeps its colour.
const char* const kButtonStyles =
    "QPushButton[skinStyle=\"stopbutton\"] { color: #b00000; font-weight: bold; }";

// Counts milliseconds since the epoch, the same count on both sides.
std::chrono::system_clock::time_point ToTimePoint(const QDateTime& time) {
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// `text` with every digit made the font's widest: the room any value of
// its form needs.
QString WidestDigits(QString text, const QFontMetrics& metrics) {
    // Ties keep the lower digit; only digits are replaced, so letters, separators and "AM"/"PM"
    // keep their own widths.
    QChar widest = u'0';
    for (QChar digit = u'1'; digit <= u'9'; digit = QChar(digit.unicode() + 1)) {
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest))
            widest = digit;
    }
    for (QChar& c : text) {
        if (c.isDigit())
            c = widest;
    }
    return text;
}

// Either separator counts, so a root such as "/" is not given a second one.
bool EndsWithDelimiter(const QString& path) {
    return path.endsWith(u'/') || path.endsWith(QDir::separator());
}

} // namespace

TSearchForm::TSearchForm(MessageService& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMaximizeButtonHint),
      FMessages(messages) {
    setObjectName("SearchForm");
    setModal(true);
    BuildControls();
    FormCreate();
}

TSearchForm::~TSearchForm() {
    // The walk ends here without reporting to a window that is going away.
    delete lf;
    lf = nullptr;
}

// The columns keep their widths where these hold the header, a size and a
// time; else they widen: a cut "ize(bytes)" or date says nothing. The count
// label keeps room for a count of seven digits.
void TSearchForm::FitResultTexts() {
    const QFontMetrics metrics = fl->fontMetrics();
    // Both focus-frame margins of a cell plus the fixed air; added to each measured text width.
    const int padding =
        2 * fl->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, fl) + kCellPadding;
    const int sizeWidth =
        metrics.horizontalAdvance(WidestDigits(QStringLiteral("99999999999999"), metrics));
    // Two-digit hours, before and after noon: "AM" and "PM" differ in width.
    int timeWidth = 0;
    // The day, 28 December, has two-digit day and month, so each field of the date takes its
    // longest form.
    for (const int hour : {10, 22})
        timeWidth = std::max(
            timeWidth,
            metrics.horizontalAdvance(WidestDigits(
                TSearchResults::TimeText(QDateTime(QDate(2000, 12, 28), QTime(hour, 0)).toUTC()),
                metrics)));
    const QHeaderView* header = fl->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        // Columns never shrink: at least their current width and the header's hint; the name and
        // directory columns only get these two.
        int width = std::max(fl->columnWidth(column), header->sectionSizeHint(column));
        if (column == kSizeColumn)
            width = std::max(width, sizeWidth + padding);
        else if (column > kSizeColumn)
            width = std::max(width, timeWidth + padding);
        fl->setColumnWidth(column, width);
    }
    // The count is measured as written, without widening digits.
    labProgress->setMinimumWidth(
        labProgress->fontMetrics().horizontalAdvance(tr(kFilesFound).arg(9999999)));
}

void TSearchForm::FormCreate() {
    setWindowTitle(QString());
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kWindowWidth, kWindowHeight);
    labBanner->setText(tr(kBanner));
    setStyleSheet(kButtonStyles);
    SetSearchButton(kStartSearch, "startbutton");

    // Every event of the search goes to a handler here; all run on the window thread.
    connect(lf, &TFileSearch::OnFound, this, &TSearchForm::lfFound);
    connect(lf, &TFileSearch::OnDirChange, this, &TSearchForm::lfDirChange);
    connect(lf, &TFileSearch::OnFinished, this, &TSearchForm::lfFinished);
    connect(lf, &TFileSearch::OnCancel, this, &TSearchForm::lfCancel);
    connect(lf, &TFileSearch::OnEnd, this, &TSearchForm::lfEnd);
    connect(btnSearch, &QPushButton::clicked, this, &TSearchForm::btnSearchClick);
    connect(btnSelectDir, &QPushButton::clicked, this, &TSearchForm::btnSelectDirClick);
    connect(btnAdvOptions, &QPushButton::clicked, this, &TSearchForm::btnAdvOptionsClick);
    for (QGroupBox* group : {gbFileSize, gbFileAttr, gbFileTime})
        connect(group, &QGroupBox::toggled, this, &TSearchForm::SetAdvOptControls);
    for (QCheckBox* check : {chkFileMinSize, chkFileMaxSize, chkFileCreatedTime,
                             chkFileLastAccessedTime, chkFileModifiedTime})
        connect(check, &QCheckBox::clicked, this, &TSearchForm::SetAdvOptControls);
    connect(btnAddSelected, &QPushButton::clicked, this, &TSearchForm::btnAddSelectedClick);
    connect(btnSelectAll, &QPushButton::clicked, this, &TSearchForm::btnSelectAllClick);
    connect(btnUnselectAll, &QPushButton::clicked, this, &TSearchForm::btnUnselectAllClick);
    connect(btnClose, &QPushButton::clicked, this, &TSearchForm::btnCloseClick);
    connect(btnHelp, &QPushButton::clicked, this, &TSearchForm::btnHelpClick);
    connect(Timer, &QTimer::timeout, this, &TSearchForm::TimerTimer);

    // The filter string holds one item: its text for the user, its data the masks ReadCriteria
    // passes on.
    const QStringList filter = QString(kFileFilter).split(u'|');
    cmbFileName->addItem(filter.value(0), filter.value(1));
    cmbFileName->setCurrentIndex(0);

    const host::HardDrives drives = host::LocalHardDrives();
    // Each root ends with ";", as in "/;/home;"; the empty entry after the last is skipped when
    // the list is split.
    for (const QString& root : drives.roots)
        FHardDrives += root + u';';
    // Kept to be skipped only when the local drives entry is searched; a typed folder is walked
    // across every file system below it.
    FOtherFileSystems = drives.otherFileSystems;
    FOtherMountPoints = drives.otherMountPoints;
    cmbDirectory->addItem(LocalHardDrivesEntry());
    cmbDirectory->setCurrentIndex(0);

    // The panel starts collapsed; its height of 0 is what the expand button tests.
    palAdvOptions->setFixedHeight(0);
    palAdvOptions->setEnabled(false);
    SetAdvOptControls();

    // Both combos start 9 pixels right of the file name label and end at the same right edge, so
    // they line up.
    const int comboLeft = labFileName->x() + labFileName->width() + 9;
    cmbFileName->setGeometry(comboLeft, labFileName->y() - 4, kFileNameRight - comboLeft, 24);
    cmbDirectory->setGeometry(comboLeft, labDirectory->y() - 4, kFileNameRight - comboLeft, 24);
    RecurseSubDirs->move(comboLeft, 70);
    btnAdvOptions->move(labAdvOptions->x() + labAdvOptions->width() + 8, labAdvOptions->y() - 3);

    ClearSearchResults();
    FitResultTexts();
    Timer->stop();
    FInSearch = false;
    FPromptOnCancel = true;
    SetHints();
    SetMultiSelect(false);
    // Centred on the screen's available area, leaving room for panels.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TSearchForm::LocalHardDrivesEntry() const {
    return QString(kLocalHardDrives).arg(FHardDrives);
}

void TSearchForm::SetSkins(const QString& formStoredSkin, const QString& ctrlStoredSkin,
                           const QString& dialogStoredSkin, const QString& skinHint) {
    // A skin once set is kept; a later call only fills those still empty.
    const auto adopt = [](QString& mine, const QString& given) {
        if (mine.isEmpty() && !given.isEmpty())
            mine = given;
    };
    adopt(FFormSkin, formStoredSkin);
    adopt(FCtrlSkin, ctrlStoredSkin);
    adopt(FDialogSkin, dialogStoredSkin);
    adopt(FSkinHint, skinHint);
    QString sheet = FFormSkin;
    // A part already in the sheet is not added twice; the button styles go last so they win over
    // the skins.
    for (const QString& part : {FCtrlSkin, FSkinHint}) {
        if (!sheet.contains(part))
            sheet += u'\n' + part;
    }
    setStyleSheet(sheet + u'\n' + kButtonStyles);
}

void TSearchForm::SetMultiSelect(bool isMultiSelect) {
    FMultiSelect = isMultiSelect;
    // Extended selection allows Ctrl and Shift choices of many rows; single selection one row at a
    // time.
    fl->setSelectionMode(isMultiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    btnSelectAll->setVisible(isMultiSelect);
    btnUnselectAll->setVisible(isMultiSelect);
    PlaceButtons();
}

// The buttons keep their distance from the right edge when the window grows.
void TSearchForm::PlaceButtons() {
    // At width 900 the shift is 135, so Close sits at 772; at any width up to 765 the shift is 0.
    const int shift = std::max(0, width() - kWindowWidth);
    btnHelp->move(kHelpLeft, kButtonTop);
    btnAddSelected->move(shift + (FMultiSelect ? kAddSelectedMultiLeft : kUnselectAllLeft),
                         kButtonTop);
    btnSelectAll->move(shift + kSelectAllLeft, kButtonTop);
    btnUnselectAll->move(shift + kUnselectAllLeft, kButtonTop);
    btnClose->move(shift + kCloseLeft, kButtonTop);
}

void TSearchForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceButtons();
}

QStringList TSearchForm::SelectedFiles() const {
    QList<int> rows;
    // The selection model lists rows in the order they were picked; sorting gives the files in
    // list order.
    for (const QModelIndex& index : fl->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList files;
    for (const int row : rows) {
        const TFoundFile file = FResults->File(row);
        QString directory = file.Directory;
        if (!EndsWithDelimiter(directory))
            directory += QDir::separator();
        files << directory + file.FileName;
    }
    return files;
}

void TSearchForm::SetAdvOptControls() {
    // A group switches all its children, check boxes included; the value fields then follow their
    // own check box while the group is on.
    for (QGroupBox* group : {gbFileSize, gbFileAttr, gbFileTime}) {
        for (QWidget* child : group->findChildren<QWidget*>())
            child->setEnabled(group->isChecked());
    }
    if (gbFileSize->isChecked()) {
        txtMinSize->setEnabled(chkFileMinSize->isChecked());
        txtMaxSize->setEnabled(chkFileMaxSize->isChecked());
    }
    if (gbFileTime->isChecked()) {
        txtFileCreatedTime->setEnabled(chkFileCreatedTime->isChecked());
        txtFileLastAccessedTime->setEnabled(chkFileLastAccessedTime->isChecked());
        txtFileModifiedTime->setEnabled(chkFileModifiedTime->isChecked());
    }
}

void TSearchForm::btnAdvOptionsClick() {
    if (palAdvOptions->height() == 0)
        ExpandAdvOptions();
    else
        CollapseAdvOptions();
}

// The window grows by the panel's height where the screen has room for it;
// on a small screen it grows only up to the screen's edge and the result
// list gives up the rest, so that the buttons below it stay in sight.
void TSearchForm::ExpandAdvOptions() {
    // Without a screen the area is made so tall that the panel always fits.
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 0, 1 << 20);
    const int frameExtra = frameGeometry().height() - height();
    const int room = std::max(height(), area.height() - frameExtra);
    palAdvOptions->setEnabled(true);
    palAdvOptions->setFixedHeight(kAdvOptionsHeight);
    // With 700 pixels of area, a 30-pixel frame and a 505-pixel window, room is 670 and the window
    // grows by all 131; with 600, room is 570, it grows by 65 and the minimum rises from 497 to
    // 570.
    FAdvGrowth = std::min(kAdvOptionsHeight, room - height());
    FAdvMinimumRaise = std::clamp(room - minimumHeight(), 0, kAdvOptionsHeight);
    resize(width(), height() + FAdvGrowth);
    setMinimumHeight(minimumHeight() + FAdvMinimumRaise);
    // The highest top at which the frame's bottom still rests on the area's bottom; max keeps the
    // clamp valid when the window is taller than the area.
    const int lowestTop = area.bottom() + 1 - (height() + frameExtra);
    move(x(), std::clamp(y() - kAdvOptionsHeight / 2, area.top(), std::max(area.top(), lowestTop)));
    btnAdvOptions->setText(tr(kCollapse));
}

void TSearchForm::CollapseAdvOptions() {
    // Undoes exactly the growth and minimum raise stored by the expand.
    const int screenHeight = screen() ? screen()->geometry().height() : y() + kAdvOptionsHeight;
    palAdvOptions->setEnabled(false);
    palAdvOptions->setFixedHeight(0);
    // The minimum drops before the resize, else the smaller height would be refused.
    setMinimumHeight(minimumHeight() - FAdvMinimumRaise);
    resize(width(), height() - FAdvGrowth);
    move(x(), std::min(screenHeight, y() + kAdvOptionsHeight / 2));
    btnAdvOptions->setText(tr(kExpand));
}

void TSearchForm::btnSelectDirClick() {
    const QString current = host::TypedPath(cmbDirectory->currentText());
    QFileDialog dialog(this, tr(kSelectDirCaption),
                       host::IsFolderPath(current) ? current : QString());
    dialog.setObjectName("SelectDirDialog");
    dialog.setFileMode(QFileDialog::Directory);
    // The Qt dialog, not the platform's, is a widget tree that the skin and findChild can reach.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setStyleSheet(FDialogSkin);
    if (auto* newFolder = dialog.findChild<QWidget*>("newFolderButton"))
        newFolder->hide();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Leaves the drives entry unselected, so the combo shows only the picked folder and the search
    // walks it alone.
    cmbDirectory->setCurrentIndex(-1);
    cmbDirectory->setEditText(
        QDir::toNativeSeparators(host::PathOnDisk(dialog.selectedFiles().constFirst())));
}

void TSearchForm::btnSearchClick() {
    // The same button stops a running search; the cancel message will show.
    if (FInSearch) {
        FPromptOnCancel = true;
        lf->Cancel();
        return;
    }
    if (!ReadCriteria())
        return;
    SetSearchButton(kStopSearch, "stopbutton");
    ClearSearchResults();
    FStartTime = QDateTime::currentDateTime();
    Timer->start();
    FPromptOnCancel = true;
    FInSearch = true;
    // A range of 0 to 0 makes the bar run its busy animation; EndSearchMode sets it back.
    Gauge->setRange(0, 0); // the busy animation
    // Returns at once; files, folder names and the end arrive through the connected handlers.
    lf->Execute();
}

// Hands the criteria to the file search; false, after the error message,
// when the size bounds are the wrong way round.
bool TSearchForm::ReadCriteria() {
    const bool sizes = gbFileSize->isChecked();
    // 1.5 KB becomes 1536 bytes, rounded to the nearest byte.
    const int64_t minSize = std::llround(txtMinSize->value() * 1024.0);
    const int64_t maxSize = std::llround(txtMaxSize->value() * 1024.0);
    // Compared only when both bounds are ticked; an unticked bound becomes 0, which means no
    // bound.
    if (sizes && chkFileMinSize->isChecked() && chkFileMaxSize->isChecked() && maxSize < minSize) {
        FMessages.Error(this, tr(kSizeBoundsReversed));
        return false;
    }
    // A typed text equal to the drives entry counts as that entry.
    const bool hardDrives = cmbDirectory->currentText() == LocalHardDrivesEntry();
    lf->FileMasks = cmbFileName->currentData().toString();
    lf->Dirs = hardDrives ? FHardDrives : cmbDirectory->currentText();
    lf->SkippedFileSystems = hardDrives ? FOtherFileSystems : std::vector<uint64_t>{};
    lf->SkippedMountPoints = hardDrives ? FOtherMountPoints : QStringList{};
    lf->RecurseSubDirs = RecurseSubDirs->isChecked();

    TSearchCriteria criteria;
    criteria.minSize = sizes && chkFileMinSize->isChecked() ? minSize : 0;
    criteria.maxSize = sizes && chkFileMaxSize->isChecked() ? maxSize : 0;
    if (gbFileAttr->isChecked()) {
        // With no attribute ticked the required set is 0, which passes any file.
        uint32_t attributes = 0;
        for (auto [check, attribute] : {std::pair{chkFileReadOnlyAttr, host::kAttrReadOnly},
                                        std::pair{chkFileHiddenAttr, host::kAttrHidden},
                                        std::pair{chkFileSystemAttr, host::kAttrSystem},
                                        std::pair{chkFileArchiveAttr, host::kAttrArchive}}) {
            if (check->isChecked())
                attributes |= attribute;
        }
        criteria.attributes = attributes;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const auto bound = [&](QCheckBox* check,
                           QSpinBox* days) -> std::optional<TSearchCriteria::TimePoint> {
        if (!gbFileTime->isChecked() || !check->isChecked())
            return std::nullopt;
        // With 7 days the bound is now minus 7 days at the same time of day.
        return ToTimePoint(now.addDays(-days->value()));
    };
    criteria.createdAfter = bound(chkFileCreatedTime, txtFileCreatedTime);
    criteria.accessedAfter = bound(chkFileLastAccessedTime, txtFileLastAccessedTime);
    criteria.modifiedAfter = bound(chkFileModifiedTime, txtFileModifiedTime);
    lf->Criteria = criteria;
    return true;
}

void TSearchForm::SetSearchButton(const char* caption, const char* style) {
    btnSearch->setText(tr(caption));
    btnSearch->setProperty("skinStyle", style);
    // Qt does not re-evaluate property selectors on its own, so the style is removed and applied
    // again to pick up the new skinStyle.
    btnSearch->style()->unpolish(btnSearch);
    btnSearch->style()->polish(btnSearch);
}

void TSearchForm::ClearSearchResults() {
    FResults->Clear();
    labProgress->setText(tr(kFilesFound).arg(0));
    labDir->clear();
    labDir->setToolTip(QString());
    labConsumedTime->setText(
        FormatElapsedTime(kElapsedDisplayPattern, std::chrono::milliseconds(0)));
}

void TSearchForm::lfFound(const std::vector<host::WalkedFile>& files) {
    FResults->Append(files);
    // The count shown is of all rows listed, not of this block.
    labProgress->setText(tr(kFilesFound).arg(FResults->rowCount()));
}

void TSearchForm::lfDirChange(const QString& name) {
    labDir->setText(tr(kSearchIn) + u' ' + name);
}

// The status keeps what the search could not see, else it is empty.
void TSearchForm::EndSearchMode() {
    // Called by the finished, cancel and end handlers alike; since the end follows the other two,
    // it runs twice per search and gives the same result each time.
    SetSearchButton(kStartSearch, "startbutton");
    Timer->stop();
    labDir->setText(ProblemsText());
    labDir->setToolTip(labDir->text()); // the whole text, where the status cuts it
    FInSearch = false;
    Gauge->setRange(0, 1);
    Gauge->setValue(0);
}

QString TSearchForm::ProblemsText() const {
    const TSearchProblems& problems = lf->Problems();
    QStringList texts;
    for (const TFolderFailure& failure : problems.FailedStartFolders)
        texts << tr(kCannotSearchFolder)
                     .arg(ShownText(QDir::toNativeSeparators(failure.Folder)), failure.Reason);
    if (problems.UnreadableFolders > 0)
        texts << tr(kUnreadableFolders).arg(problems.UnreadableFolders);
    // Empty when nothing failed, which clears the status.
    return texts.join(u' ');
}

void TSearchForm::lfFinished() {
    EndSearchMode();
    FMessages.Information(this, tr(kSearchCompleted).arg(FResults->rowCount()));
}

void TSearchForm::lfCancel() {
    EndSearchMode();
    // The flag is false only when the search was ended by closing the window.
    if (FPromptOnCancel)
        FMessages.Information(this, tr(kSearchCancelled));
}

void TSearchForm::lfEnd() {
    EndSearchMode();
}

void TSearchForm::TimerTimer() {
    // The timer may still tick once after a search ends; the flag keeps the shown time from
    // moving.
    if (FInSearch)
        labConsumedTime->setText(FormatElapsedTime(
            kElapsedDisplayPattern,
            std::chrono::milliseconds(FStartTime.msecsTo(QDateTime::currentDateTime()))));
}

void TSearchForm::btnAddSelectedClick() {
    if (!fl->selectionModel()->hasSelection()) {
        FMessages.Error(this, tr(kNothingSelected));
        return;
    }
    if (!SelectedFilesCanBeOpened())
        return;
    Tag = 1;
    // Queued so the click handler returns before the window closes; if the close is declined, the
    // window stays visible and Tag is reset.
    QMetaObject::invokeMethod(
        this,
        [this] {
            close();
            if (isVisible())
                Tag = 0; // the close was declined: nothing was added
        },
        Qt::QueuedConnection);
}

// A file listed by a path too long to open (or gone since) is not handed
// on: the opener could do nothing with it.
bool TSearchForm::SelectedFilesCanBeOpened() {
    for (const QString& path : SelectedFiles()) {
        QFile file;
        if (host::OpenFile(file, path, QIODevice::ReadOnly)) {
            FMessages.Error(this, tr(kCannotOpenFile).arg(ShownText(path)));
            return false;
        }
    }
    return true;
}

void TSearchForm::btnSelectAllClick() {
    fl->selectAll();
    fl->setFocus();
}

void TSearchForm::btnUnselectAllClick() {
    fl->clearSelection();
}

// Closes without adding anything, whatever an Add Selected left behind.
void TSearchForm::btnCloseClick() {
    Tag = 0;
    // Queued like the close after Add Selected, so it runs after this handler.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void TSearchForm::btnHelpClick() {
    OpenHelpFile();
}

// A search running when the window is asked to close is ended first, if
// the user agrees; it then reports no cancellation. Its results wait while
// the question is open, so that its end cannot pop up over the question.
// The window closes at once: a walker stuck in the file system is not
// waited for.
bool TSearchForm::ConfirmCloseDuringSearch() {
    if (!FInSearch)
        return true;
    // Held before the question, so that an end arriving meanwhile cannot open its own message over
    // it; released again if the user says no.
    lf->HoldResults();
    if (FMessages.Confirm(this, tr(kCancelAndClose)) != MessageService::Answer::Yes) {
        lf->ReleaseResults();
        return false;
    }
    // Cleared before Abandon, which delivers the cancel before it returns, so that no cancel
    // message appears.
    FPromptOnCancel = false;
    lf->Abandon();
    return true;
}

void TSearchForm::closeEvent(QCloseEvent* event) {
    // Both this and reject ask before closing, so every way of closing ends a running search
    // first.
    if (!ConfirmCloseDuringSearch()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the window's own close come here too.
void TSearchForm::reject() {
    if (ConfirmCloseDuringSearch())
        QDialog::reject();
}

void TSearchForm::keyPressEvent(QKeyEvent* event) {
    // F1 opens the help here instead of reaching the dialog.
    if (event->key() == Qt::Key_F1) {
        OpenHelpFile();
        return;
    }
    QDialog::keyPressEvent(event);
}
