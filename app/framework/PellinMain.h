// The framework's main window: header with the page buttons, one visible
// page, footer; the start/stop cycle of a single job; the hand-off of the
// engine's messages from the worker; the process log. Everything particular
// to disk imaging is a virtual operation that the product window overrides.
#pragma once

#include "JobMessage.h"
#include "JobRequest.h"
#include "OutputQuestions.h"
#include "RunState.h"
#include "host/HostQueries.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class MessageService;
class QBoxLayout;
class QButtonGroup;
class QGridLayout;
class QCheckBox;
class QDialog;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class TDragEdit;
class TPellinPanel;
class TPellinSetting;
class TSaveLogDialog;

class TPellinMainForm : public QWidget {
    Q_OBJECT
  public:
    enum Page { kClonePage = 1, kBatchPage = 2, kOptionsPage = 3, kAboutPage = 4 };

    explicit TPellinMainForm(MessageService& messages, QWidget* parent = nullptr);
    ~TPellinMainForm() override;

    QObject* GetHFormWnd() const { return FHFormWnd; }
    int GetActiveMainTabIndex() const { return FActiveMainTabIndex; }
    int GetActiveSubTabIndex() const { return FActiveSubTabIndex; }

    // Called on the worker: delivers an engine message, decoded there, to
    // the window thread and returns once it has been handled there.
    void SendEngineMessage(const JobMessage& message);
    // Called on the worker when the engine has returned: the report
    // becomes the run's current one on the window thread.
    void SendJobEnded(const JobReport& report);
    // Called on the worker during the check after writing; shown later.
    void PostCheckProgress(uint64_t done, uint64_t length, int64_t elapsedMsecs);

    // Runs the command line's file and switches; true when the program
    // should end now (switch E).
    bool RunCommandLine(const QStringList& arguments);

    // The one run the window has going at a time, and whether it was asked
    // to stop: each page's start button asks this controller first.
    using RunKind = RunState::Kind;
    RunKind CurrentRun() const { return FRun.kind; }
    bool IsRunGoing() const { return FRun.kind != RunKind::None; }
    // Safe on the job's thread too.
    bool IsStopRequested() const { return FRun.stopping.load(); }
    // The window is waiting for the run to end in order to close: results
    // go to the log only, no box holds the close up.
    bool IsClosing() const { return FRun.closeAfterRun; }
    MessageService& Messages() const { return FMessages; }

    void AppendLog(const QString& text);
    QStringList LogLines() const;
    // Writes the log, with version, system and setting information when asked.
    bool SaveLogFile(const QString& fileName, bool includeSysInfo);

  public slots:
    virtual void btnRepairClick();
    void MainTabChange(int index);
    void SubTabChange(int index);
    void btnDstMoreClick();
    void btnSaveLogClick();
    void TimerTimer();
    void btnHelpClick();
    // The batch page: start or stop of the batch run, the list's buttons and
    // the batch's consumed-time display.
    virtual void btnRepairFilesClick();
    void btnRemoveFilesClick();
    void btnRemoveAllClick();
    void BatchTimerTimer();

  protected:
    // Set-up and tear-down; the most derived window calls them, at the end
    // of its construction and at the start of its destruction.
    void FormCreate();
    void FormDestroy();

    virtual void HandleEngineMessage(const JobMessage& message, bool& handled) = 0;
    virtual bool IsValidDstFileExt(const QString& dstFile);
    // Why the source cannot be read (the rights to open it), asked before
    // any question; empty when it can.
    virtual QString GetSourceRefusal(const QString& srcFile);
    // Why the output cannot be used at all, asked before any question;
    // empty when it can.
    virtual QString GetOutputRefusal(const QString& dstFile);
    // Why a batch row's source cannot be run now, asked at its turn; empty
    // when it can.
    virtual QString GetBatchSourceRefusal(int row, const QString& srcFile);
    // What the result of a job that did not succeed must add about its
    // output; empty when nothing.
    virtual QString GetUnfinishedOutputNote(const QString& dstFile);
    // The log line of a finished job about the space its output takes;
    // empty when nothing.
    virtual QString GetOutputSpaceNote(const QString& dstFile);
    virtual bool DstFileExists(const QString& dstFile);
    // A page's start button was pressed: true when its run may start now.
    // A press during a run of its own kind asks that run to stop; a press
    // during a run of another kind does nothing.
    bool MayStartRun(RunKind kind);
    // The one begin and end of a run, whatever page starts it: its start
    // button becomes its stop button, the other pages' start buttons and
    // the controls are disabled and the log is cleared; at the end all of
    // it is undone, in one order.
    void BeginRunCycle(RunKind kind);
    void EndRunCycle();
    // A run kind's start button and its two captions; none for a kind
    // that the window does not offer.
    struct TRunButton {
        QPushButton* button = nullptr;
        const char* startText = nullptr;
        const char* stopText = nullptr;
    };
    virtual TRunButton RunButtonOf(RunKind kind);
    // Asks the run going to stop, as its stop button does.
    void StopRun();

    // Runs one engine job through the job runner on a worker thread while
    // the window handles its events; a stop request reaches the job at its
    // next poll. The report is the run's current one.
    const JobReport& RunJob(const JobRequest& request);
    // The current job's report, once its engine was called; null before.
    const JobReport* CurrentReport() const { return FRun.report ? &*FRun.report : nullptr; }
    // The current job gave way to a stop: its copy or its check did not end.
    // A stop that came after both had ended stops only the run.
    bool JobStopped() const;
    // The engine has returned (before the check after writing): the
    // product takes the job's figures from the report.
    virtual void JobFiguresArrived(const JobReport& report);
    // The check after writing has read `done` of `total` bytes back.
    virtual void ShowCheckProgress(uint64_t done, uint64_t total, int64_t elapsedMsecs);
    const RunState& Run() const { return FRun; }

    // One clone job, on its own or as a batch entry.
    virtual bool RunClone(const QString& srcFile, const QString& dstFile) = 0;
    // A clone's log header: what is copied where, and how much.
    virtual void BeginCloneLog(const QString& srcFile, const QString& dstFile);
    // Facts of a clone's header beyond its source and output: the options
    // that change what it copies.
    virtual QStringList CloneLogFacts() { return {}; }
    // The log frame of every job: its start line and facts, then the
    // consumed time and its completion line.
    void BeginJobLog(const QString& startText, const QStringList& facts);
    void EndJobLog(const QString& completesText);
    // A job begins or ends: the product resets what it counts per job.
    virtual void BeginJob();
    virtual void EndJob();
    virtual void EnableControls(bool enabled);
    virtual void GetSuccessMessage(const QString& srcFile, const QString& dstFile,
                                   QString& text) = 0;
    virtual QDialog* CreateResultForm(const QString& text) = 0;
    virtual void InitForm() = 0;
    virtual void DoneForm() = 0;
    virtual void AddSettingInfo(QStringList& lines) = 0;
    virtual uint64_t GetSrcSize(const QString& srcFile);
    virtual void MainTabChanged(int index);
    // The update check after the first show, when the option is ticked: the
    // product brings its own.
    virtual void RunAutoUpdate();

    // Places for the product's own controls.
    void AddSourceSelector(QWidget* selector, QWidget* refresh);
    // A line under the source selector, e.g. what the chosen source is.
    void AddSourceNote(QWidget* note);
    void AddOutputNote(QWidget* note);
    void AddProgressInfo(QWidget* info);
    // A row of the Options sub-page; a control without a label (a check
    // box) comes alone.
    void AddOption(QWidget* label, QWidget* control = nullptr);
    // A page of the product's own, shown by its page button through
    // MainTabChange; `position` counts the header's page buttons from the left.
    void AddPage(QWidget* page);
    void AddPageButton(QPushButton* button, int index, int position);
    // The process log, its progress panel and Save Log are shared by the
    // pages that run jobs: this puts them on `grid` from `row` on, across
    // `columns` columns, the progress panel as wide as the log.
    void PlaceLogArea(QGridLayout* grid, int row, int columns);
    QGridLayout* RepairTabGrid() const { return FRepairGrid; }
    static constexpr int kRepairLogRow = 4;
    static constexpr int kRepairColumns = 4;

    void GetResultMessage(const QString& srcFile, const QString& dstFile, bool succeeded,
                          bool aborted, QString& text, bool& plainBox);
    void SetProgress(int value, QProgressBar* gauge, QLabel* label);
    // The skin's look of a start/stop button: "startbutton" or "stopbutton".
    void SetButtonStyle(QPushButton* button, const char* style);
    void FormShow();
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    int FActiveMainTabIndex = kClonePage;
    int FActiveSubTabIndex = 1;
    QObject* FHFormWnd = nullptr;
    TPellinSetting* FSetting = nullptr;

    // Controls, named as their object names.
    TPellinPanel* palHeader = nullptr;
    QWidget* palRightHeader = nullptr;
    QPushButton* btnRepairTab = nullptr;
    QPushButton* btnBatchRepairTab = nullptr;
    QPushButton* btnOptionsTab = nullptr;
    QPushButton* btnAboutTab = nullptr;
    QPushButton* btnFacebookLikeImage = nullptr;
    QButtonGroup* FPageButtons = nullptr;

    QWidget* palRepairTab = nullptr;
    QLabel* labSelSrcFile = nullptr;
    TDragEdit* txtSrcFile = nullptr;
    QLabel* labSelDstFile = nullptr;
    QLineEdit* txtDstFile = nullptr;
    QPushButton* btnDstMore = nullptr;
    QPushButton* btnRepair = nullptr;
    QLabel* labRepairLogPrompt = nullptr;
    QPlainTextEdit* txtRepairLog = nullptr;
    QPushButton* btnSaveLog = nullptr;
    TPellinPanel* palProgress = nullptr;
    QLabel* labProgress = nullptr;
    QLabel* labConsumedTimePrompt = nullptr;
    QLabel* labConsumedTime = nullptr;
    QProgressBar* Gauge = nullptr;

    QWidget* palBatchRepairTab = nullptr;
    QTreeWidget* FileList = nullptr;
    QPushButton* btnRepairFiles = nullptr;
    QPushButton* btnAddFiles = nullptr;
    QPushButton* btnRemoveFiles = nullptr;
    QPushButton* btnRemoveAll = nullptr;
    QPushButton* btnSaveBatchLog = nullptr;
    TPellinPanel* palBatchProgress = nullptr;
    QLabel* labBatchProgress = nullptr;
    QLabel* labBatchConsumedTime = nullptr;
    QProgressBar* BatchGauge = nullptr;

    QWidget* palOptionsTab = nullptr;
    QPushButton* btnOptionsSubTab = nullptr;
    QPushButton* btnAdvOptionsSubTab = nullptr;
    QButtonGroup* FSubPageButtons = nullptr;
    QWidget* palOptionsSubTab = nullptr;
    QWidget* palAdvOptionsSubTab = nullptr;
    QLineEdit* txtTempDir = nullptr;
    QPushButton* btnMoreDir = nullptr;
    QSpinBox* txtBufSize = nullptr;
    QCheckBox* chkAutoUpdate = nullptr;

    QWidget* palAboutTab = nullptr;
    QLabel* labTitle = nullptr;
    QLabel* labVersion = nullptr;
    QLabel* labCopyright = nullptr;
    QLabel* labHomepage = nullptr;
    QLabel* labSupportCenter = nullptr;
    QLabel* labEmail = nullptr;
    QPushButton* imgLogo = nullptr;

    QWidget* palLeftFooter = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnFacebookLike = nullptr;
    QPushButton* btnFeedback = nullptr;

    QTimer* Timer = nullptr;
    QTimer* BatchTimer = nullptr;
    QFileDialog* SaveDialog = nullptr;
    TSaveLogDialog* SaveLogDialog = nullptr;

  private:
    void BuildHeader();
    void BuildClonePage();
    void BuildBatchPage();
    void BuildOptionsPage();
    void BuildAboutPage();
    void BuildFooter();
    void ConnectLinks();
    QWidget* PageArea() const { return FPageArea; }
    void HFormWndProc(const JobMessage& message);
    bool AskOrAbort(const QString& question);
    bool PrepareOutputFolder(const QString& output);
    OutputQuestions AskingThroughWindow();
    void AbortJob(const QString& srcFile);
    void RefuseJob(const QString& refusal);
    void ConnectSessionEnd();
    void CloseWithoutAsking();
    void CloseWhenRunEnded();
    void ShowResult(const QString& text, bool plainBox, bool failed);
    void GetLogWithSysInfo(QStringList& lines);
    void SaveDialogTypeChange(const QString& filter);
    void OpenLink(const QString& url);
    // The batch run, entry by entry.
    enum class TBatchStep { Run, Skip, Abort };
    struct TBatchFlags {
        bool yesToAll = false;
        bool noToAll = false;
    };
    struct TBatchAnswers {
        TBatchFlags extension; // Warning 2
        TBatchFlags folder;    // Warning 4
        TBatchFlags existing;  // Warning 1
        TBatchFlags rescue;    // Warning 7
    };
    void ConnectBatchPage();
    void StartBatchRun(int count);
    struct TBatchTally {
        int successes = 0;
        bool allVisited = false; // no stop or cancel ended the run early
    };
    TBatchTally RunBatchEntries(int count);
    // Outputs this run has written, and for which source.
    struct TWrittenOutput {
        host::FileId file;
        QString source;
    };
    QString GetRowRefusal(int row, const QString& source, const QString& output,
                          const QList<TWrittenOutput>& written);
    TBatchStep CheckBatchEntry(const QString& output, TBatchAnswers& answers);
    TBatchStep AskBatchStep(const QString& question, TBatchFlags& flags);
    // As AskBatchStep, for a question whose Yes overwrites a file.
    TBatchStep AskBatchOverwrite(const QString& question, TBatchFlags& flags);
    static TBatchStep BatchStepOf(bool proceed, bool cancel);
    TBatchStep AskAboutExistingOutput(const QString& output, TBatchAnswers& answers);
    static QString RescueMapOf(const QString& output);
    bool RunBatchEntry(int row, const QString& source, const QString& output);
    void AbortBatchItem(int row, const QString& source);
    void SkipBatchItem(int row, const QString& source);
    void RefuseBatchItem(int row, const QString& refusal);
    void SetBatchStatus(int row, const char* status);
    void RestoreAfterBatch();
    void FileListKeyDown(QKeyEvent* event);
    void AlignSourceAndOutputFields();
    void FitAndCentreOnScreen();

    MessageService& FMessages;
    QWidget* FPageArea = nullptr;
    QBoxLayout* FPageLayout = nullptr;
    QBoxLayout* FPageButtonRow = nullptr;
    QGridLayout* FRepairGrid = nullptr;
    QBoxLayout* FSourceRow = nullptr;
    QBoxLayout* FSourceColumn = nullptr; // the source row and its note
    QBoxLayout* FNoteRow = nullptr;
    QGridLayout* FProgressGrid = nullptr;
    QGridLayout* FOptionsGrid = nullptr;
    int FOptionRows = 0;
    RunState FRun;
    bool FShown = false;
    bool FCloseUnasked = false; // the session ends or the program quits
    QTimer* FCloseTimer = nullptr;
};
