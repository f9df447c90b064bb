// The search window's controls and their layout.
#include "SearchFrm.h"

#include "FileSearch.h"
#include "PellinPanel.h"
#include "SearchConsts.h"
#include "SearchResults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace search_text;

namespace {

// Fixed height of the criteria area, whose controls are placed by pixel; the rows at y 14, 44 and
// 72 and the 28-pixel Search button fit inside 100 pixels.
constexpr int kCriteriaHeight = 100;
constexpr int kButtonsHeight = 44;
constexpr int kButtonWidth = 105;
constexpr int kButtonHeight = 28;
// Upper bound of both size spin boxes, in KB as the label beside them says; it stays below the
// largest int, which QSpinBox's int range requires.
constexpr int kMaxSizeKB = 1073741824;
// Upper bound of the three day-count spin boxes.
constexpr int kMaxDays = 999;

// Sets the object name and hands back the same pointer with its own type, so a widget can be
// created, named and stored in one expression; the names are what findChild and style sheet
// selectors match.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// A spin box for a count from 0 to the given maximum, stepping by one, owned by the given parent.
QSpinBox* SpinEdit(const char* name, int maximum, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(0, maximum);
    spin->setSingleStep(1);
    return spin;
}

// The title goes through tr here, so callers pass the untranslated key. In Qt an unchecked
// checkable group box disables its children, so every criterion in the group stays off until the
// user ticks the group.
QGroupBox* CheckableGroup(const char* name, const char* title, QWidget* parent) {
    auto* group = Named(new QGroupBox(QObject::tr(title), parent), name);
    group->setCheckable(true);
    group->setChecked(false);
    return group;
}

} // namespace

// Every control pointer is null until this runs, so SetHints and anything else that touches a
// control must come after it. The header, the result table and its model are made first, then the
// window layout asks each Build method for its area in top-to-bottom order.
void TSearchForm::BuildControls() {
    palHeader = Named(new TPellinPanel(this), "palHeader");
    auto* icon = Named(new QLabel(palHeader), "imgHeader");
    // The header icon is taken from the current style at 32 by 32 pixels.
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    labBanner = Named(new QLabel(palHeader), "labBanner");
    QFont bannerFont = labBanner->font();
    bannerFont.setBold(true);
    labBanner->setFont(bannerFont);
    auto* header = new QHBoxLayout(palHeader);
    header->addWidget(icon);
    header->addWidget(labBanner, 1);

    labResults = Named(new QLabel(tr(kResultsPrompt), this), "labResults");
    // The model is parented to the window, which deletes it, and the view only borrows it through
    // setModel.
    FResults = new TSearchResults(this);
    // A table without grid or row numbers looks as a list in report style;
    // unlike a tree view, it adds rows without laying out all the others.
    fl = Named(new QTableView(this), "fl");
    fl->setModel(FResults);
    fl->setShowGrid(false);
    fl->setWordWrap(false);
    fl->setCornerButtonEnabled(false);
    fl->setTabKeyNavigation(false);
    fl->setSelectionBehavior(QAbstractItemView::SelectRows);
    fl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fl->verticalHeader()->hide();
    // With a fixed row height of one text line plus 4 pixels, the header never measures rows one
    // by one, so appending many thousands of rows stays cheap.
    fl->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fl->verticalHeader()->setDefaultSectionSize(fl->fontMetrics().height() + 4);
    // The last column keeps its set width instead of filling the view; wider content scrolls
    // sideways.
    fl->horizontalHeader()->setStretchLastSection(false);
    fl->horizontalHeader()->setHighlightSections(false);
    fl->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One width per column of TSearchResults, in its Column order: Name 129, Directory 200, Size
    // 65, then 112 for each of the three times. The loop count of 6 matches ColumnCount, so both
    // must change together.
    const int widths[] = {129, 200, 65, 112, 112, 112};
    for (int column = 0; column < 6; ++column)
        fl->setColumnWidth(column, widths[column]);
    labResults->setBuddy(fl);

    // No outer margins, so the header panel spans the full width. Only the result list gets a
    // stretch factor, so any height the user adds goes to the list while the fixed-height criteria
    // and buttons stay put.
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(4);
    window->addWidget(palHeader);
    window->addWidget(BuildCriteria());
    window->addWidget(BuildAdvOptions());
    window->addWidget(BuildProgress());
    auto* results = new QVBoxLayout;
    results->setContentsMargins(8, 0, 8, 0);
    results->addWidget(labResults);
    results->addWidget(fl, 1);
    window->addLayout(results, 1);
    window->addWidget(BuildButtons());

    // One-minute interval; the timer is made here but not started.
    Timer = Named(new QTimer(this), "Timer");
    Timer->setInterval(60000);
    lf = Named(new TFileSearch(this), "lf");
}

// Placed by pixel, as the lines of the criteria area line up with each other.
QWidget* TSearchForm::BuildCriteria() {
    auto* area = Named(new QWidget(this), "palCriteria");
    area->setFixedHeight(kCriteriaHeight);
    labFileName = Named(new QLabel(tr(kFileNamePrompt), area), "labFileName");
    cmbFileName = Named(new QComboBox(area), "cmbFileName");
    // The file name can only be picked from the list's entries, never typed.
    cmbFileName->setEditable(false);
    labFileName->setBuddy(cmbFileName);
    labDirectory = Named(new QLabel(tr(kDirectoryPrompt), area), "labDirectory");
    cmbDirectory = Named(new QComboBox(area), "cmbDirectory");
    // The folder can be typed, but NoInsert keeps Enter from adding the typed text as a new list
    // entry.
    cmbDirectory->setEditable(true);
    cmbDirectory->setInsertPolicy(QComboBox::NoInsert);
    labDirectory->setBuddy(cmbDirectory);
    btnSelectDir = Named(new QPushButton(tr(kSelectDir), area), "btnSelectDir");
    RecurseSubDirs = Named(new QCheckBox(tr(kRecurseSubDirs), area), "RecurseSubDirs");
    // Subfolders are searched unless the user turns this off.
    RecurseSubDirs->setChecked(true);
    btnSearch = Named(new QPushButton(tr(kStartSearch), area), "btnSearch");
    // As the default button, Search is what Enter presses anywhere in the window; the bottom
    // buttons give up autoDefault so focus never takes that role from it.
    btnSearch->setDefault(true);
    labAdvOptions = Named(new QLabel(tr(kAdvOptionsPrompt), area), "labAdvOptions");
    btnAdvOptions = Named(new QPushButton(tr(kExpand), area), "btnAdvOptions");
    labAdvOptions->setBuddy(btnAdvOptions);

    labFileName->move(12, 14);
    labDirectory->move(12, 44);
    // Each label is sized to its translated text after it is moved, so its top-left corner stays
    // where it was set.
    labFileName->adjustSize();
    labDirectory->adjustSize();
    btnSelectDir->setGeometry(472, 40, 25, 24);
    RecurseSubDirs->adjustSize();
    btnSearch->setGeometry(520, 10, 120, 28);
    labAdvOptions->adjustSize();
    labAdvOptions->move(520, 72);
    // A small fixed-size button beside the advanced-options label.
    btnAdvOptions->setFixedSize(24, 22);
    return area;
}

QWidget* TSearchForm::BuildAdvOptions() {
    // Holds the size, attribute and time groups side by side.
    palAdvOptions = Named(new QWidget(this), "palAdvOptions");

    gbFileSize = CheckableGroup("gbFileSize", kFileSize, palAdvOptions);
    chkFileMinSize = Named(new QCheckBox(tr(kMinSize), gbFileSize), "chkFileMinSize");
    txtMinSize = SpinEdit("txtMinSize", kMaxSizeKB, gbFileSize);
    chkFileMaxSize = Named(new QCheckBox(tr(kMaxSize), gbFileSize), "chkFileMaxSize");
    txtMaxSize = SpinEdit("txtMaxSize", kMaxSizeKB, gbFileSize);
    auto* size = new QGridLayout(gbFileSize);
    size->addWidget(chkFileMinSize, 0, 0);
    size->addWidget(txtMinSize, 0, 1);
    size->addWidget(new QLabel(tr(kKB), gbFileSize), 0, 2);
    size->addWidget(chkFileMaxSize, 1, 0);
    size->addWidget(txtMaxSize, 1, 1);
    size->addWidget(new QLabel(tr(kKB), gbFileSize), 1, 2);

    gbFileAttr = CheckableGroup("gbFileAttr", kFileAttr, palAdvOptions);
    chkFileReadOnlyAttr = Named(new QCheckBox(tr(kReadOnly), gbFileAttr), "chkFileReadOnlyAttr");
    chkFileHiddenAttr = Named(new QCheckBox(tr(kHidden), gbFileAttr), "chkFileHiddenAttr");
    chkFileSystemAttr = Named(new QCheckBox(tr(kSystem), gbFileAttr), "chkFileSystemAttr");
    chkFileArchiveAttr = Named(new QCheckBox(tr(kArchive), gbFileAttr), "chkFileArchiveAttr");
    auto* attributes = new QGridLayout(gbFileAttr);
    attributes->addWidget(chkFileReadOnlyAttr, 0, 0);
    attributes->addWidget(chkFileHiddenAttr, 0, 1);
    attributes->addWidget(chkFileSystemAttr, 1, 0);
    attributes->addWidget(chkFileArchiveAttr, 1, 1);

    gbFileTime = CheckableGroup("gbFileTime", kFileTime, palAdvOptions);
    chkFileCreatedTime = Named(new QCheckBox(tr(kCreatedIn), gbFileTime), "chkFileCreatedTime");
    txtFileCreatedTime = SpinEdit("txtFileCreatedTime", kMaxDays, gbFileTime);
    chkFileLastAccessedTime =
        Named(new QCheckBox(tr(kLastAccessedIn), gbFileTime), "chkFileLastAccessedTime");
    txtFileLastAccessedTime = SpinEdit("txtFileLastAccessedTime", kMaxDays, gbFileTime);
    chkFileModifiedTime = Named(new QCheckBox(tr(kModifiedIn), gbFileTime), "chkFileModifiedTime");
    txtFileModifiedTime = SpinEdit("txtFileModifiedTime", kMaxDays, gbFileTime);
    auto* time = new QGridLayout(gbFileTime);
    int row = 0;
    // Lays the three time criteria out in rows 0 to 2: checkbox, day count, then a "days" label.
    for (auto [check, spin] : {std::pair{chkFileCreatedTime, txtFileCreatedTime},
                               std::pair{chkFileLastAccessedTime, txtFileLastAccessedTime},
                               std::pair{chkFileModifiedTime, txtFileModifiedTime}}) {
        time->addWidget(check, row, 0);
        time->addWidget(spin, row, 1);
        time->addWidget(new QLabel(tr(kDays), gbFileTime), row, 2);
        ++row;
    }

    auto* groups = new QHBoxLayout(palAdvOptions);
    // Side margins of 8 match those of the result list, so the groups line up with the table's
    // edges.
    groups->setContentsMargins(8, 0, 8, 0);
    groups->addWidget(gbFileSize);
    groups->addWidget(gbFileAttr);
    groups->addWidget(gbFileTime);
    return palAdvOptions;
}

QWidget* TSearchForm::BuildProgress() {
    palProgress = Named(new TPellinPanel(this), "palProgress");
    labProgress = Named(new QLabel(palProgress), "labProgress");
    Gauge = Named(new QProgressBar(palProgress), "Gauge");
    Gauge->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar before any search begins.
    Gauge->setRange(0, 1);
    Gauge->setValue(0);
    labDir = Named(new QLabel(palProgress), "labDir");
    // Plain text keeps a folder name containing '<' or '&' from being read as rich text or markup.
    labDir->setTextFormat(Qt::PlainText);
    labDir->setMinimumWidth(1); // long folder names must not widen the window
    auto* consumedPrompt =
        Named(new QLabel(tr(kConsumedTimePrompt), palProgress), "labConsumedTimePrompt");
    labConsumedTime = Named(new QLabel(palProgress), "labConsumedTime");
    auto* grid = new QGridLayout(palProgress);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->addWidget(labProgress, 0, 0);
    // The gauge spans columns 1 to 3 and the folder label spans columns 0 and 1; column 1 is the
    // only one that stretches, so both get whatever width is spare.
    grid->addWidget(Gauge, 0, 1, 1, 3);
    grid->addWidget(labDir, 1, 0, 1, 2);
    // The elapsed-time prompt sits right-aligned in column 2, next to its value in column 3.
    grid->addWidget(consumedPrompt, 1, 2, Qt::AlignRight);
    grid->addWidget(labConsumedTime, 1, 3);
    grid->setColumnStretch(1, 1);
    return palProgress;
}

// Placed by pixel: Add Selected takes the place of Unselect All when only
// one file is wanted.
QWidget* TSearchForm::BuildButtons() {
    palButtons = Named(new QWidget(this), "palButtons");
    palButtons->setFixedHeight(kButtonsHeight);
    btnHelp = Named(new QPushButton(tr(kHelp), palButtons), "btnHelp");
    btnAddSelected = Named(new QPushButton(tr(kAddSelected), palButtons), "btnAddSelected");
    btnSelectAll = Named(new QPushButton(tr(kSelectAll), palButtons), "btnSelectAll");
    btnUnselectAll = Named(new QPushButton(tr(kUnselectAll), palButtons), "btnUnselectAll");
    btnClose = Named(new QPushButton(tr(kClose), palButtons), "btnClose");
    // All five buttons share one size. With autoDefault off, Enter still goes to Search even while
    // one of these buttons has focus.
    for (QPushButton* button : {btnHelp, btnAddSelected, btnSelectAll, btnUnselectAll, btnClose}) {
        button->resize(kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
    }
    return palButtons;
}

void TSearchForm::SetHints() {
    // Pairs each control with an untranslated hint key, translated when applied; controls not
    // listed here get no tooltip from this method.
    const std::pair<QWidget*, const char*> hints[] = {
        {cmbDirectory, kHintDirectory},
        {btnSelectDir, kHintSelectDir},
        {btnAdvOptions, kHintAdvOptions},
        {gbFileSize, kHintFileSize},
        {chkFileMinSize, kHintMinSize},
        {chkFileMaxSize, kHintMaxSize},
        {gbFileAttr, kHintFileAttr},
        {chkFileReadOnlyAttr, kHintReadOnly},
        {chkFileHiddenAttr, kHintHidden},
        {chkFileSystemAttr, kHintSystem},
        {chkFileArchiveAttr, kHintArchive},
        {gbFileTime, kHintFileTime},
        {chkFileCreatedTime, kHintCreatedTime},
        {chkFileLastAccessedTime, kHintLastAccessedTime},
        {chkFileModifiedTime, kHintModifiedTime},
        {btnAddSelected, kHintAddSelected},
        {btnSelectAll, kHintSelectAll},
        {btnUnselectAll, kHintUnselectAll},
        {btnClose, kHintClose},
    };
    for (const auto& [control, hint] : hints)
        control->setToolTip(tr(hint));
}
