// The file search behind the search window: walks the start folders on a
// worker thread and reports on the window thread through folder-change
// events a few times a second, and found events that carry the files in
// large blocks, at most a few times a second too; then exactly one of
// finished or cancel, then end. The window thread never waits for the
// walker: a walk stuck in a call of the file system (a stalled network or
// FUSE mount) is left to end on its own.
#pragma once

#include "SearchCriteria.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QTimer;

struct TFoundFile {
    QString Directory;
    QString FileName;
    uint32_t Attributes = 0;
    int64_t FileSize = 0;
    QDateTime CreateDate;
    QDateTime LastAccess;
    QDateTime LastModified;
};

// A start folder that could not be searched, and why.
struct TFolderFailure {
    QString Folder;
    QString Reason;
};

// What kept a search from seeing everything it was asked to.
struct TSearchProblems {
    QList<TFolderFailure> FailedStartFolders;
    int UnreadableFolders = 0;
};

class TFileSearch : public QObject {
    Q_OBJECT
  public:
    explicit TFileSearch(QObject* parent = nullptr);
    ~TFileSearch() override;

    // Start folders separated by ";"; blanks around entries are ignored and
    // empty entries skipped.
    QString Dirs;
    QString FileMasks = QStringLiteral("*");
    bool RecurseSubDirs = true;
    TSearchCriteria Criteria;
    // File systems not entered below the start folders (device numbers),
    // and mount points not touched at all.
    std::vector<uint64_t> SkippedFileSystems;
    QStringList SkippedMountPoints;

    // Starts a walk with the settings above; returns at once.
    void Execute();
    bool IsRunning() const { return m_running; }
    // Asks a running walk to end; cancel and end follow on the window thread.
    void Cancel();
    // Ends a running walk at once, as a cancel: cancel and end are delivered
    // before this returns, even when the walk had already completed; files
    // not yet delivered are dropped. The walker ends on its own, unheard.
    void Abandon();
    // While held, nothing is delivered: found files, the end and its events
    // wait until the release.
    void HoldResults();
    void ReleaseResults();

    // Of the last search, complete once it has ended.
    const TSearchProblems& Problems() const { return m_problems; }
    // The walker has returned; what it found may still wait to be delivered.
    bool WalkerEnded() const;
    // When the last walk reached its end, for measurements.
    std::chrono::steady_clock::time_point WalkEndTime() const { return m_walkEnd; }

    static QStringList SplitDirs(const QString& dirs);

  signals:
    // Found files, in the order walked, a block at a time.
    void OnFound(const std::vector<host::WalkedFile>& files);
    void OnDirChange(const QString& name);
    void OnFinished();
    void OnCancel();
    void OnEnd();

  private:
    class Worker;
    struct Mail;
    void Deliver();
    void ScheduleBlock();
    void ShowBlock();
    void Receive(Mail&& mail);
    void DeliverFound();
    void End(bool completed);

    std::shared_ptr<Worker> m_worker;
    std::thread m_thread;
    bool m_running = false;
    bool m_held = false;
    bool m_deliveryWaiting = false;
    QTimer* m_blockTimer = nullptr;
    // Taken from the walker, shown a block at a time so that the window
    // keeps answering input however many files a walk finds.
    std::deque<host::WalkedFile> m_found;
    std::chrono::steady_clock::time_point m_lastBlock;
    bool m_ended = false;
    bool m_completed = false;
    TSearchProblems m_problems;
    std::chrono::steady_clock::time_point m_walkEnd;
};
