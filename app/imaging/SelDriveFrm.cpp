/*
 * The batch entry dialog, fixed in size: a drop-down over the drive list, a line naming the chosen
 * entry's disk, an output file field with a save dialog, and OK and Cancel. FDriveList holds what
 * the drop-down offers. It is set fresh by SetDriveList or followed by FollowDriveList, and each
 * changes the drop-down through its helper. Any change of choice or file text runs UpdateOkButton,
 * so OK is enabled only with both. The save dialog's filter is remembered in the setting as a
 * 1-based position, and the chosen filter sets the suffix added to a bare name.
 */
#include "SelDriveFrm.h"

#include "DriveDropDown.h"
#include "FileDialogFilter.h"
#include "MainFrm.h"
#include "PellinConsts.h"
#include "PellinSetting.h"
#include "SpecConsts.h"
#include "host/PathFacts.h"
#include "host/TypedPath.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 593;
// Fixed, so the layout below must fit 593 × 189.
constexpr int kClientHeight = 189; // room for the chosen entry's identity line
constexpr int kLabelGap = 7;       // from the labels to the fields
constexpr int kButtonGap = 5;      // from the fields to their buttons

} // namespace

TSelDriveForm::TSelDriveForm(TMainForm* owner, TPellinSetting* setting)
    : TPellinForm(owner), FOwner(owner), FSetting(setting) {
    setObjectName("SelDriveForm");
    setWindowTitle(tr(kSelDriveTitle));
    Label1 = new QLabel(tr(kSelDriveInstruction), this);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet("font-weight: bold;");
    labSelSrcFile = new QLabel(tr(pellin_text::kSelSrcFile), this);
    labSelSrcFile->setObjectName("labSelSrcFile");
    cmbSrcDrives = new QComboBox(this);
    cmbSrcDrives->setObjectName("cmbSrcDrives");
    cmbSrcDrives->setEditable(false);
    cmbSrcDrives->setToolTip(tr(kHintSrcDrives));
    btnSrcRefresh = new QPushButton(this);
    btnSrcRefresh->setObjectName("btnSrcRefresh");
    btnSrcRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnSrcRefresh->setFixedWidth(32);
    btnSrcRefresh->setAutoDefault(false);
    btnSrcRefresh->setToolTip(tr(kHintSrcRefresh));
    labDriveIdentity = NewDriveIdentityLabel(this, "labDriveIdentity");
    labSelDstFile = new QLabel(tr(pellin_text::kSelDstFile), this);
    labSelDstFile->setObjectName("labSelDstFile");
    txtDstFile = new QLineEdit(this);
    txtDstFile->setObjectName("txtDstFile");
    txtDstFile->setToolTip(tr(pellin_text::kHintDstFile));
    btnDstMore = new QPushButton("...", this);
    btnDstMore->setObjectName("btnDstMore");
    btnDstMore->setFixedWidth(32);
    btnDstMore->setAutoDefault(false);
    btnDstMore->setToolTip(tr(pellin_text::kHintDstMore));
    btnOK = new QPushButton(tr(kSelDriveOk), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnOK->setToolTip(tr(kHintSelDriveOk));
    btnClose->setText(tr(kSelDriveCancel));
    btnClose->setToolTip(tr(kHintCloseWindow));
    labSelSrcFile->setBuddy(cmbSrcDrives);
    labSelDstFile->setBuddy(txtDstFile);

    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName("SaveDialog");
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    SaveDialog->setNameFilters(GetFilterNames(tr(pellin_text::kSaveFilter)));
    BuildLayout();

    connect(cmbSrcDrives, &QComboBox::currentIndexChanged, this,
            &TSelDriveForm::cmbSrcDrivesChange);
    connect(txtDstFile, &QLineEdit::textChanged, this, &TSelDriveForm::txtDstFileChange);
    connect(btnSrcRefresh, &QPushButton::clicked, this, &TSelDriveForm::btnSrcRefreshClick);
    connect(btnDstMore, &QPushButton::clicked, this, &TSelDriveForm::btnDstMoreClick);
    // OK only accepts the dialog; UpdateOkButton alone decides when it can be pressed.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(SaveDialog, &QFileDialog::filterSelected, this, &TSelDriveForm::SaveDialogTypeChange);
    // Run once here so OK starts disabled while the list and the file name are empty.
    UpdateOkButton();
}

void TSelDriveForm::BuildLayout() {
    const int labelWidth =
        std::max(labSelSrcFile->sizeHint().width(), labSelDstFile->sizeHint().width());
    // The grid already puts kButtonGap between columns, so the labels are widened by the
    // difference. A 120-pixel label becomes 122 wide, and its field starts 127 pixels in, 7 past
    // the text.
    labSelSrcFile->setFixedWidth(labelWidth + kLabelGap - kButtonGap);
    labSelDstFile->setFixedWidth(labelWidth + kLabelGap - kButtonGap);
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(kButtonGap);
    fields->addWidget(labSelSrcFile, 0, 0);
    fields->addWidget(cmbSrcDrives, 0, 1);
    fields->addWidget(btnSrcRefresh, 0, 2);
    // The identity line sits under the drop-down and spans the refresh button's column too.
    fields->addWidget(labDriveIdentity, 1, 1, 1, 2);
    fields->addWidget(labSelDstFile, 2, 0);
    fields->addWidget(txtDstFile, 2, 1);
    fields->addWidget(btnDstMore, 2, 2);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    auto* page = new QVBoxLayout(this);
    page->addWidget(Label1);
    page->addLayout(fields);
    page->addStretch();
    page->addLayout(buttons);
    setFixedSize(kClientWidth, kClientHeight);
}

void TSelDriveForm::SetDriveList(const TDriveList& list) {
    FDriveList = list;
    FillDriveDropDown(cmbSrcDrives, FDriveList); // the user chooses
    cmbSrcDrives->update();
    // Called directly so the identity line and OK follow the new list even when the drop-down's
    // index does not change.
    cmbSrcDrivesChange();
}

void TSelDriveForm::FollowDriveList(const TDriveList& list) {
    FDriveList = list;
    ::FollowDriveList(cmbSrcDrives, FDriveList);
    cmbSrcDrivesChange();
}

QString TSelDriveForm::SelectedDrive() const {
    // The index is -1 when nothing is chosen.
    return cmbSrcDrives->currentIndex() < 0 ? QString() : cmbSrcDrives->currentText();
}

QString TSelDriveForm::OutputFile() const {
    return host::TypedPath(txtDstFile->text());
}

// OK needs a chosen drive or disk and an output name; blanks count as a name.
void TSelDriveForm::UpdateOkButton() {
    btnOK->setEnabled(cmbSrcDrives->currentIndex() >= 0 && !txtDstFile->text().isEmpty());
}

void TSelDriveForm::cmbSrcDrivesChange() {
    ShowChosenDrive(cmbSrcDrives, FDriveList, labDriveIdentity);
    UpdateOkButton();
}

void TSelDriveForm::txtDstFileChange() {
    UpdateOkButton();
}

// The main window's one refresh, then its new list here. A choice lost
// with the old list disables OK again.
void TSelDriveForm::btnSrcRefreshClick() {
    // Without an owner there is no list to refresh from.
    if (!FOwner)
        return;
    FOwner->btnDriveRefreshClick();
    SetDriveList(FOwner->DriveList());
}

void TSelDriveForm::btnDstMoreClick() {
    // Each browse starts without the last chosen name.
    SaveDialog->selectFile(QString());
    const QStringList filters = SaveDialog->nameFilters();
    // The stored position is 1-based, and 1 is used when there is no setting. It is clamped to the
    // filter count: 5 with three filters gives 3, i.e. filters[2].
    const int index = std::clamp(FSetting ? FSetting->SaveFilterIndex : 1, 1,
                                 std::max<int>(1, static_cast<int>(filters.size())));
    SaveDialog->selectNameFilter(filters.value(index - 1));
    // Called by hand so the default suffix matches the preselected filter before the dialog opens.
    SaveDialogTypeChange(SaveDialog->selectedNameFilter());
    // A cancel leaves both the field and the stored filter as they were.
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return;
    // -1 when the final filter is not in the list; the stored position then stays.
    const qsizetype chosen = filters.indexOf(SaveDialog->selectedNameFilter());
    if (FSetting && chosen >= 0)
        FSetting->SaveFilterIndex = static_cast<int>(chosen) + 1;
    // setText emits textChanged, which runs UpdateOkButton.
    txtDstFile->setText(host::PathOnDisk(SaveDialog->selectedFiles().constFirst()));
}

// A name typed without extension receives the chosen filter's; "All files"
// adds none.
void TSelDriveForm::SaveDialogTypeChange(const QString& filter) {
    // The position is 1-based; a filter not in the list gives 0.
    const int index = static_cast<int>(SaveDialog->nameFilters().indexOf(filter)) + 1;
    const QString ext = GetFilterExt(tr(pellin_text::kSaveFilter), index);
    // The "*" of All files means no suffix, so a typed name keeps no extension.
    SaveDialog->setDefaultSuffix(ext == "*" ? QString() : ext);
}
