/*
 * The main window's core sets up the Clone page's drive source and its options, loads the settings
 * into them at start and saves them back at exit, and keeps every drive drop-down in step with the
 * machine's disks. FDriveList is the state they share: FillDriveLists and ShowDriveList replace it
 * and clear every choice, while FollowDevices, called by the device monitor, enumerates into it
 * again and keeps each choice. During a run FollowDevices only sets FDevicesChanged, and
 * EnableControls(true) schedules the follow once the run is over. The remaining overrides feed the
 * framework's log, its result text and its run buttons.
 */
#include "MainFrm.h"

#include "CheckUpdateFrm.h"
#include "CloneChecks.h"
#include "DragEdit.h"
#include "DriveDropDown.h"
#include "LogText.h"
#include "MarkupText.h"
#include "MessageService.h"
#include "MsgFrm.h"
#include "PellinConsts.h"
#include "PellinPanel.h"
#include "SelDriveFrm.h"
#include "Setting.h"
#include "ShownText.h"
#include "SizeText.h"
#include "SpecConsts.h"
#include "SpecUtils.h"
#include "VolumeUse.h"
#include "host/DeviceMonitor.h"
#include "host/TypedPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>

TMainForm::TMainForm(MessageService& messages, QWidget* parent)
    : TPellinMainForm(messages, parent) {
    cmbSrcDrives = new QComboBox(palRepairTab);
    cmbSrcDrives->setObjectName("cmbSrcDrives");
    btnSrcRefresh = new QPushButton(palRepairTab);
    btnSrcRefresh->setObjectName("btnSrcRefresh");
    btnSrcRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnSrcRefresh->setFixedWidth(32);
    labSrcDriveIdentity = NewDriveIdentityLabel(palRepairTab, "labSrcDriveIdentity");
    labDstFileNote = new QLabel(tr(kDstFileNote), palRepairTab);
    labDstFileNote->setObjectName("labDstFileNote");
    labDstFileNote->setStyleSheet("color: red; font-weight: bold;");
    labDstFileNote->setWordWrap(true); // on a small screen the note takes two lines
    labCurStatInfo = new QLabel(palProgress);
    labCurStatInfo->setObjectName("labCurStatInfo");
    labReplaceData = new QLabel(tr(kReplaceDataCaption), palOptionsSubTab);
    labReplaceData->setObjectName("labReplaceData");
    txtReplaceData = new QSpinBox(palOptionsSubTab);
    txtReplaceData->setObjectName("txtReplaceData");
    // A byte's range: DoneForm stores the value as a uint8_t, so 0 to 255 keeps it whole.
    txtReplaceData->setRange(0, 255);
    txtReplaceData->setSingleStep(1);
    labReplaceData->setBuddy(txtReplaceData);
    chkVerifyAfterWriting = new QCheckBox(tr(kVerifyCaption), palOptionsSubTab);
    chkVerifyAfterWriting->setObjectName("chkVerifyAfterWriting");
    chkUsedAreasOnly = new QCheckBox(tr(kUsedAreasOnlyCaption), palOptionsSubTab);
    chkUsedAreasOnly->setObjectName("chkUsedAreasOnly");
    chkUsedAreasOnly->setToolTip(tr(kHintUsedAreasOnly));
    labRescueRetries = new QLabel(tr(kRescueRetriesCaption), palOptionsSubTab);
    labRescueRetries->setObjectName("labRescueRetries");
    txtRescueRetries = new QSpinBox(palOptionsSubTab);
    txtRescueRetries->setObjectName("txtRescueRetries");
    txtRescueRetries->setRange(0, 100);
    labRescueRetries->setBuddy(txtRescueRetries);
    AddSourceNote(labSrcDriveIdentity);
    AddOutputNote(labDstFileNote);
    AddProgressInfo(labCurStatInfo);
    AddOption(labReplaceData, txtReplaceData);
    AddOption(chkVerifyAfterWriting);
    AddOption(labRescueRetries, txtRescueRetries);
    AddOption(chkUsedAreasOnly);
    // A user's choice copies the new name into the hidden source field and asks for the disk's
    // identity again.
    connect(cmbSrcDrives, &QComboBox::currentIndexChanged, this, &TMainForm::cmbSrcDrivesChange);
    connect(btnSrcRefresh, &QPushButton::clicked, this, &TMainForm::btnDriveRefreshClick);
    connect(btnAddFiles, &QPushButton::clicked, this, &TMainForm::btnAddFilesClick);
    // Both the Restore page and the rescue maps exist before FormCreate runs.
    BuildRestorePage();
    BuildRescueMaps();
    FormCreate();
}

TMainForm::~TMainForm() {
    // The monitor goes first because its callback reaches into this window's drop-downs and
    // FDriveList.
    FDeviceMonitor.reset();
    FormDestroy();
}

TSetting* TMainForm::Setting() const {
    // FSetting is held through its base type and only ever made as a TSetting in InitForm; the
    // result is null before InitForm and after DoneForm.
    return static_cast<TSetting*>(FSetting);
}

void TMainForm::InitForm() {
    AddSourceSelector(cmbSrcDrives, btnSrcRefresh); // stands where the hidden field is
    labSelSrcFile->setBuddy(cmbSrcDrives);
    btnAddFiles->setFixedHeight(32);
    btnRemoveFiles->setFixedHeight(32);
    btnRemoveAll->setFixedHeight(32);
    cmbSrcDrives->setToolTip(tr(kHintSrcDrives));
    btnSrcRefresh->setToolTip(tr(kHintSrcRefresh));
    SetUpRestorePage();

    FSetting = new TSetting();
    Setting()->LoadSetting();
    // The settings reach the controls before the drive lists are filled.
    txtReplaceData->setValue(Setting()->ReplaceData);
    txtTempDir->setText(Setting()->TempDir);
    txtBufSize->setValue(Setting()->BufSize);
    chkAutoUpdate->setChecked(Setting()->AutoUpdate);
    chkVerifyAfterWriting->setChecked(Setting()->VerifyAfterWriting);
    txtRescueRetries->setValue(static_cast<int>(Setting()->RescueRetries));
    chkUsedAreasOnly->setChecked(Setting()->UsedAreasOnly);

    FillDriveLists();
    // The monitor is made last, once the lists are filled, so its first call follows a full list
    // rather than an empty one.
    FDeviceMonitor = std::make_unique<host::DeviceMonitor>([this] { FollowDevices(); });
}

void TMainForm::DoneForm() {
    // Without settings there is nothing to save, whether InitForm never ran or DoneForm has
    // already run once.
    if (!FSetting)
        return;
    // With the spin box held to 0 to 255, the mask changes nothing; 200 is stored as 200.
    Setting()->ReplaceData = static_cast<uint8_t>(txtReplaceData->value() & 0xFF);
    Setting()->TempDir = host::TypedPath(txtTempDir->text());
    Setting()->BufSize = txtBufSize->value();
    Setting()->AutoUpdate = chkAutoUpdate->isChecked();
    Setting()->VerifyAfterWriting = chkVerifyAfterWriting->isChecked();
    Setting()->RescueRetries = static_cast<uint32_t>(txtRescueRetries->value());
    Setting()->UsedAreasOnly = chkUsedAreasOnly->isChecked();
    Setting()->SaveSetting();
    delete FSetting;
    FSetting = nullptr;
    // The list is emptied along with the settings.
    FDriveList.Clear();
}

// Every drop-down of drives follows the one list. Nothing is selected
// after filling: the user must choose again.
void TMainForm::FillDriveLists() {
    TDriveList list;
    EnumDrivesAndDisks(list);
    ShowDriveList(list);
}

// A batch row's turn looks again; the drop-downs are refilled only when
// the list has changed, so an unchanged list keeps the pages' choices.
void TMainForm::RefreshDriveListIfChanged() {
    TDriveList list;
    EnumDrivesAndDisks(list);
    // Both names count: the same display names behind new device paths still means another disk,
    // so the lists are refilled.
    if (list.DisplayNames != FDriveList.DisplayNames ||
        list.InternalNames != FDriveList.InternalNames)
        ShowDriveList(list);
}

void TMainForm::ShowDriveList(const TDriveList& list) {
    // The source drop-down on the Clone page and the target drop-down on the Restore page go
    // through the same steps.
    FDriveList = list;
    for (auto [drives, field, identity] :
         {std::tuple<QComboBox*, QLineEdit*, QLabel*>{cmbSrcDrives, txtSrcFile,
                                                      labSrcDriveIdentity},
          std::tuple<QComboBox*, QLineEdit*, QLabel*>{cmbRestoreDstDrives, txtRestoreDstFile,
                                                      labRestoreDstIdentity}}) {
        FillDriveDropDown(drives, FDriveList);
        drives->repaint();
        // With nothing chosen after the refill, the hidden field takes the empty current text, so
        // no stale name stays behind.
        field->setText(drives->currentText());
        identity->clear();
    }
    // The Restore page's list of further targets is built from the same FDriveList.
    FillMoreTargets();
}

// A run holds the lists as they were when it started (it maps names to
// devices through them): they follow when it has ended.
void TMainForm::FollowDevices() {
    if (IsRunGoing()) {
        // The run keeps the old names, and the change is only marked; EnableControls catches up
        // once the run ends.
        FDevicesChanged = true;
        return;
    }
    FDevicesChanged = false;
    // This enumerates straight into FDriveList, so the drop-downs below can find the chosen disk
    // again in the new list.
    EnumDrivesAndDisks(FDriveList);
    FollowDropDown(cmbSrcDrives, txtSrcFile, labSrcDriveIdentity);
    FollowDropDown(cmbRestoreDstDrives, txtRestoreDstFile, labRestoreDstIdentity);
    FillMoreTargets();
    // The QPointer is null once the batch entry dialog has gone, so only an open dialog follows.
    if (FSelDriveForm)
        FSelDriveForm->FollowDriveList(FDriveList);
}

// The hidden field changes only with the choice: a name put there
// otherwise stays.
void TMainForm::FollowDropDown(QComboBox* drives, QLineEdit* field, QLabel* identity) {
    const QString before = drives->currentText();
    FollowDriveList(drives, FDriveList);
    // For example, when the chosen disk's name moves from "Disk 2" to "Disk 1", the field takes
    // "Disk 1"; when the choice is unchanged, a name dropped into the field stays.
    if (drives->currentText() != before)
        field->setText(drives->currentText());
    ShowChosenDrive(drives, FDriveList, identity);
}

void TMainForm::cmbSrcDrivesChange() {
    // A choice made by hand always overwrites the hidden field, unlike a follow.
    txtSrcFile->setText(cmbSrcDrives->currentText());
    ShowChosenDrive(cmbSrcDrives, FDriveList, labSrcDriveIdentity);
}

void TMainForm::btnDriveRefreshClick() {
    FillDriveLists();
}

bool TMainForm::IsValidDstFileExt(const QString& dstFile) {
    return HasImageExtension(dstFile);
}

void TMainForm::BeginCloneLog(const QString& srcFile, const QString& dstFile) {
    // Only the bare display name goes into the log header.
    TPellinMainForm::BeginCloneLog(GetBareDisplayName(srcFile), dstFile);
}

QStringList TMainForm::CloneLogFacts() {
    return {UsedOnlyStateLine(chkUsedAreasOnly->isChecked())};
}

void TMainForm::BeginJob() {
    // This clears the map of the page whose run is starting, and the reset phase lets the next
    // rescue log its first phase.
    ClearRescueMap();
    FLoggedRescuePhase.reset();
    TakeJobFigures(nullptr);
}

void TMainForm::EndJob() {
    // The figures are zeroed before the framework ends the job.
    TakeJobFigures(nullptr);
    TPellinMainForm::EndJob();
}

void TMainForm::EnableControls(bool enabled) {
    TPellinMainForm::EnableControls(enabled);
    for (QWidget* w :
         {static_cast<QWidget*>(cmbSrcDrives), static_cast<QWidget*>(btnSrcRefresh),
          static_cast<QWidget*>(txtDstFile), static_cast<QWidget*>(btnDstMore),
          static_cast<QWidget*>(txtRestoreSrcFile), static_cast<QWidget*>(btnRestoreSrcMore),
          static_cast<QWidget*>(btnRestoreSrcSearch), static_cast<QWidget*>(cmbRestoreDstDrives),
          static_cast<QWidget*>(btnRestoreDstRefresh), static_cast<QWidget*>(chkRestoreMoreTargets),
          static_cast<QWidget*>(lstRestoreMoreTargets)})
        w->setEnabled(enabled);
    if (enabled && FDevicesChanged) // once the run's guard has done its work
        QTimer::singleShot(0, this, &TMainForm::FollowDevices);
}

// The window shows markup: the name goes in as text.
void TMainForm::GetSuccessMessage(const QString& srcFile, const QString&, QString& text) {
    // The success text takes the bytes written, the source name and the count of bad sectors, in
    // that order.
    text = tr(kCloneSuccess)
               .arg(FormatSize(FObjCount), EscapeMarkup(ShownText(srcFile)),
                    QString::number(FBadSectorCount));
    if (const QString note = VerifyResultNote(); !note.isEmpty())
        text += "<BR>" + note;
}

QDialog* TMainForm::CreateResultForm(const QString& text) {
    return new TMsgForm(this, text);
}

uint64_t TMainForm::GetSrcSize(const QString& srcFile) {
    // A negative size from the list lookup is clamped, so -1 becomes 0.
    return static_cast<uint64_t>(std::max<int64_t>(0, ::GetSrcSize(FDriveList, srcFile)));
}

TPellinMainForm::TRunButton TMainForm::RunButtonOf(RunKind kind) {
    // A restore has its own button and start and stop texts; every other kind is left to the
    // framework.
    if (kind == RunKind::Restore)
        return {btnRestore, kStartRestore, kStopRestore};
    return TPellinMainForm::RunButtonOf(kind);
}

void TMainForm::AddSettingInfo(QStringList& lines) {
    // The buffer size caption is read from the label the framework built, so the line matches what
    // the window shows.
    const QLabel* bufSize = findChild<QLabel*>("labBufSize");
    // A caption's accelerator mark means nothing outside the window.
    const auto caption = [](const QString& text) { return WithoutAccelerators(text) + " "; };
    lines << tr(kSettingInfo);
    lines << caption(tr(kReplaceDataLabel)) + QString::number(txtReplaceData->value());
    lines << caption(tr(pellin_text::kTempDirLabel)) + ShownText(txtTempDir->text());
    lines << caption(bufSize->text()) + QString::number(txtBufSize->value());
    // Checkboxes are written as 1 or 0.
    lines << caption(tr(kVerifyLabel)) + (chkVerifyAfterWriting->isChecked() ? "1" : "0");
    lines << caption(tr(kRescueRetriesLabel)) + QString::number(txtRescueRetries->value());
    lines << caption(tr(kUsedAreasOnlyLabel)) + (chkUsedAreasOnly->isChecked() ? "1" : "0");
    lines << kSeparatorLine << tr(kSettingInfoEnd) << kSeparatorLine;
}

void TMainForm::RunAutoUpdate() {
    TCheckUpdateForm form(this, Messages());
    // The update check's lines go to this window's log while the dialog is shown modally.
    form.SetLog([this](const QString& line) { AppendLog(line); });
    Messages().ShowModal(&form);
}
