// The product's main window: the framework's window made a disk imager. It
// maps drive list names to devices, refuses an output on its own source,
// runs each job on a worker thread, shows the engine's reports and the
// speed line, and keeps the settings from start to exit.
#pragma once

#include "DriveList.h"
#include "PellinMain.h"
#include "RescueStatus.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidgetItem;
class RescueMapView;
struct ManyTargetsReport;
struct RescueStatus;
class TDragEdit;
class TPellinPanel;
class TSearchForm;
class TSelDriveForm;
namespace host {
class DeviceMonitor;
}
class TSetting;

class TMainForm : public TPellinMainForm {
    Q_OBJECT
  public:
    enum ProductPage { kRestorePage = 5 };

    explicit TMainForm(MessageService& messages, QWidget* parent = nullptr);
    ~TMainForm() override;

  public slots:
    void cmbSrcDrivesChange();
    // The one refresh of the drive list: every page and dialog that offers
    // drives and disks calls it, and every drop-down of the window follows.
    void btnDriveRefreshClick();
    // The batch page: entries added through the dialog.
    void btnAddFilesClick();

    // The Restore page.
    void btnRestoreClick();
    void btnRestoreSrcMoreClick();
    // Searches the local disks for an image file; the chosen one becomes
    // the source.
    void btnRestoreSrcSearchClick();
    void txtRestoreSrcFileDropFile(QObject* sender, const QString& file);
    void cmbRestoreDstDrivesChange();
    void chkRestoreMoreTargetsChange();
    // The Restore page, shown with `image` as its source; the target stays
    // as it was (at start, none chosen).
    void OpenImageToRestore(const QString& image);

  public:
    const TDriveList& DriveList() const { return FDriveList; }
    // The image search window, made once at start and kept until the end.
    void CreateSearchForm();
    TSearchForm* SearchForm() const { return FSearchForm; }
    // Appends a row to the batch list unless the drive or disk is listed.
    void AddBatchEntry(const QString& displayName, const QString& outputFile);
    // Shows where a rescue stands on the map of the page running it
    // (MainFrmRescue.cpp).
    void ShowRescueStatus(const RescueStatus& status);

  protected:
    void HandleEngineMessage(const JobMessage& message, bool& handled) override;
    bool IsValidDstFileExt(const QString& dstFile) override;
    QString GetSourceRefusal(const QString& srcFile) override;
    QString GetOutputRefusal(const QString& dstFile) override;
    QString GetBatchSourceRefusal(int row, const QString& srcFile) override;
    void FollowChosenDisk(QTreeWidgetItem& row, const QString& displayName, const QString& device);
    QString GetUnfinishedOutputNote(const QString& dstFile) override;
    QString GetOutputSpaceNote(const QString& dstFile) override;
    bool RunClone(const QString& srcFile, const QString& dstFile) override;
    void BeginCloneLog(const QString& srcFile, const QString& dstFile) override;
    QStringList CloneLogFacts() override;
    void BeginJob() override;
    void EndJob() override;
    void EnableControls(bool enabled) override;
    void GetSuccessMessage(const QString& srcFile, const QString& dstFile, QString& text) override;
    QDialog* CreateResultForm(const QString& text) override;
    void InitForm() override;
    void DoneForm() override;
    void AddSettingInfo(QStringList& lines) override;
    uint64_t GetSrcSize(const QString& srcFile) override;
    TRunButton RunButtonOf(RunKind kind) override;
    void JobFiguresArrived(const JobReport& report) override;
    void ShowCheckProgress(uint64_t done, uint64_t total, int64_t elapsedMsecs) override;
    // A check that found the copy wrong: the bar stays where it found it,
    // and the line says it failed instead of what it read.
    void ShowFailedCheck(const JobReport& report);
    void MainTabChanged(int index) override;
    void RunAutoUpdate() override;

  private:
    bool IsRestoreRun() const { return CurrentRun() == RunKind::Restore; }
    // The engine job of a clone or a restore, and the check after it: true
    // when neither failed.
    bool RunEngineJob(const QString& source, const QString& destination);
    void UpdateSpeedInfo(int64_t elapsedMsecs, int64_t bytes);
    // The figures the product's texts name, from the current job's report;
    // zero without one.
    void TakeJobFigures(const JobReport* report);
    // What the result text adds about the check (MainFrmVerify.cpp): its
    // SHA-256 line after a success, or why it was skipped.
    QString VerifyResultNote() const;
    // What the check found wrong with the copy; empty when nothing.
    QString VerifyFailureText() const;
    void FillDriveLists();
    void ShowDriveList(const TDriveList& list);
    void RefreshDriveListIfChanged();
    // A disk came or went: every list follows, keeping its choice.
    void FollowDevices();
    void FollowDropDown(QComboBox* drives, QLineEdit* field, QLabel* identity);
    void BuildRestorePage();
    void BuildRescueMaps();
    // The map of the page whose run is going, or of the Clone page when none
    // is; none during a restore.
    RescueMapView* RescueMapOfRun() const;
    // A new job on the map's page: the last rescue's map goes.
    void ClearRescueMap();
    // The log's line of a rescue's figures, at each new phase.
    void LogRescueStatus(const RescueStatus& status);
    std::optional<RescueStatus::Phase> FLoggedRescuePhase;
    void SetUpRestorePage();
    // Why the chosen target is no longer the disk the user chose, or empty text.
    QString ChosenTargetChanged(const QString& target) const;
    void StartRestore(const QString& source, const QString& target);
    // Warning 6, with the identity of the disk it overwrites: only Yes goes on.
    bool ConfirmOverwrite(const QString& device);
    bool RunRestore(const QString& image, const QString& device);
    // More targets than the drop-down's (MainFrmRestoreMany.cpp): the list
    // of the others to tick, the checks of each, one Warning 6 for all, and
    // the run that reads the image once and writes every target.
    void FillMoreTargets();
    QStringList CheckedMoreTargets(const QString& target) const;
    QString MoreTargetsRefusal(const QString& source, const QStringList& targets) const;
    void StartRestoreToMany(const QString& source, const QStringList& targets);
    ManyTargetsReport RunRestoreToMany(const QString& image, const QStringList& devices);
    void LogManyTargetsResult(const ManyTargetsReport& report, const QStringList& targets);
    void ShowManyTargetsResult(const ManyTargetsReport& report, const QStringList& targets);
    void ShowRestoreResult(bool succeeded, const QString& target);
    QString GetRestoreSuccessText() const;
    TSetting* Setting() const;

    TSearchForm* FSearchForm = nullptr;
    QString FRestoreSource; // the image file the running restore started with
    int64_t FObjCount = 0;  // bytes the current job wrote, from its report
    int64_t FBadSectorCount = 0;
    // An image downloaded from a web address: its bytes received so far,
    // shown beside the bytes written.
    std::optional<int64_t> FDownloadedBytes;
    TDriveList FDriveList; // display names and the device paths behind them
    std::unique_ptr<host::DeviceMonitor> FDeviceMonitor;
    bool FDevicesChanged = false;          // during a run: the lists follow after it
    QPointer<TSelDriveForm> FSelDriveForm; // the batch entry dialog while it is open

    QComboBox* cmbSrcDrives = nullptr;
    QPushButton* btnSrcRefresh = nullptr;
    QLabel* labSrcDriveIdentity = nullptr; // which disk the chosen source is
    QLabel* labDstFileNote = nullptr;
    QLabel* labCurStatInfo = nullptr;
    QLabel* labReplaceData = nullptr;
    QSpinBox* txtReplaceData = nullptr;
    QCheckBox* chkVerifyAfterWriting = nullptr;
    QCheckBox* chkUsedAreasOnly = nullptr;
    QLabel* labRescueRetries = nullptr;
    QSpinBox* txtRescueRetries = nullptr;
    RescueMapView* rescueMapView = nullptr;
    RescueMapView* rescueMapBatchView = nullptr;

    TPellinPanel* palRestoreTab = nullptr;
    QPushButton* btnRestoreTab = nullptr;
    QLabel* labRestoreSelSrcFile = nullptr;
    TDragEdit* txtRestoreSrcFile = nullptr;
    QPushButton* btnRestoreSrcMore = nullptr;
    QPushButton* btnRestoreSrcSearch = nullptr;
    QLabel* labRestoreSelDstFile = nullptr;
    QComboBox* cmbRestoreDstDrives = nullptr;
    QPushButton* btnRestoreDstRefresh = nullptr;
    QLabel* labRestoreDstIdentity = nullptr; // which disk the chosen target is
    QLineEdit* txtRestoreDstFile = nullptr;  // hidden: the chosen display name
    QCheckBox* chkRestoreMoreTargets = nullptr;
    QListWidget* lstRestoreMoreTargets = nullptr; // the further targets, ticked
    QLabel* Label7 = nullptr;
    QPushButton* btnRestore = nullptr;
    QLabel* labRestoreLogPrompt = nullptr;
    QFileDialog* RestoreOpenDialog = nullptr;
    QGridLayout* FRestoreGrid = nullptr;
};
