#include "FileSearch.h"

#include "host/TypedPath.h"
#include "host/WalkPath.h"

#include <QDir>
#include <QMetaObject>
#include <QTimer>

#include <mutex>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
// How often the window hears of the walk's progress.
constexpr auto kDeliveryInterval = std::chrono::milliseconds(50);
constexpr size_t kMaxBatch = 1000;
// How often found files are shown while the walk goes on: every block costs
// the list a relayout and the window a paint, whatever its size, and rows
// shown sooner than this are not seen sooner. The first block, and blocks
// that follow a full one or the walk's end, are shown at once.
constexpr auto kBlockInterval = std::chrono::milliseconds(100);
// Rows shown per turn of the window's event loop: a few milliseconds of
// work, so input is answered between blocks.
constexpr size_t kMaxBlock = 10000;

} // namespace

struct TFileSearch::Mail {
    std::vector<host::WalkedFile> found;
    std::string folder;
    std::vector<std::pair<std::string, std::string>> failedStartFolders;
    int unreadableFolders = 0;
    bool ended = false;
    bool completed = false;
    Clock::time_point endTime;
};

// Runs on the walking thread; hands what it found to the window thread
// through a mutex-guarded mailbox and one posted delivery at a time.
class TFileSearch::Worker : public host::WalkListener {
  public:
    Worker(TFileSearch* owner, TSearchCriteria criteria)
        : m_criteria(std::move(criteria)), m_owner(owner) {}

    void Run(const host::WalkRequest& request) {
        const bool completed = host::WalkFolders(request, *this);
        std::lock_guard lock(m_mutex);
        MoveBatchToMail();
        m_mail.ended = true;
        m_mail.completed = completed && !m_stop;
        m_mail.endTime = Clock::now();
        PostDelivery();
        m_ended = true;
    }

    bool StopRequested() override { return m_stop.load(std::memory_order_relaxed); }

    void FolderEntered(const std::string& path) override {
        m_folder = path;
        MaybeDeliver();
    }

    void FileFound(host::WalkedFile&& file) override {
        if (!m_criteria.Matches(file))
            return;
        m_batch.push_back(std::move(file));
        // The first match is shown at once: a user waiting for one file
        // need not wait for the walk's next delivery.
        if (!std::exchange(m_matchedBefore, true))
            DeliverNow();
        else if (m_batch.size() >= kMaxBatch)
            MaybeDeliver();
    }

    void StartFolderFailed(const std::string& path, const std::string& reason) override {
        m_failedStartFolders.emplace_back(path, reason);
    }

    void FolderUnreadable(const std::string&, const std::string&) override {
        ++m_unreadableFolders;
    }

    Mail TakeMail() {
        std::lock_guard lock(m_mutex);
        m_posted = false;
        return std::exchange(m_mail, Mail{});
    }

    // The owner stops listening: nothing is posted to it from now on.
    Mail Detach() {
        std::lock_guard lock(m_mutex);
        m_owner = nullptr;
        return std::exchange(m_mail, Mail{});
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};

  private:
    void MaybeDeliver() {
        const auto now = Clock::now();
        if (now - m_lastDelivery < kDeliveryInterval && m_batch.size() < kMaxBatch)
            return;
        DeliverNow();
    }

    void DeliverNow() {
        m_lastDelivery = Clock::now();
        std::lock_guard lock(m_mutex);
        MoveBatchToMail();
        PostDelivery();
    }

    // With the mutex held.
    void MoveBatchToMail() {
        for (host::WalkedFile& file : m_batch)
            m_mail.found.push_back(std::move(file));
        m_batch.clear();
        m_mail.folder = m_folder;
        for (auto& failure : m_failedStartFolders)
            m_mail.failedStartFolders.push_back(std::move(failure));
        m_failedStartFolders.clear();
        m_mail.unreadableFolders += std::exchange(m_unreadableFolders, 0);
    }

    // With the mutex held. A posted delivery to an owner that is destroyed
    // meanwhile is dropped by Qt.
    void PostDelivery() {
        if (m_posted || !m_owner)
            return;
        m_posted = true;
        QMetaObject::invokeMethod(m_owner, &TFileSearch::Deliver, Qt::QueuedConnection);
    }

    TSearchCriteria m_criteria;
    std::vector<host::WalkedFile> m_batch;
    std::string m_folder;
    std::vector<std::pair<std::string, std::string>> m_failedStartFolders;
    int m_unreadableFolders = 0;
    Clock::time_point m_lastDelivery{}; // the first folder is shown at once
    bool m_matchedBefore = false;

    std::mutex m_mutex;
    TFileSearch* m_owner;
    Mail m_mail;
    bool m_posted = false;
};

TFileSearch::TFileSearch(QObject* parent) : QObject(parent), m_blockTimer(new QTimer(this)) {
    m_blockTimer->setSingleShot(true);
    connect(m_blockTimer, &QTimer::timeout, this, &TFileSearch::ShowBlock);
}

// A walk still running is left to end on its own, unheard.
TFileSearch::~TFileSearch() {
    if (!m_worker)
        return;
    m_worker->m_stop = true;
    m_worker->Detach();
    if (m_thread.joinable())
        m_thread.detach();
}

QStringList TFileSearch::SplitDirs(const QString& dirs) {
    QStringList entries;
    for (const QString& entry : dirs.split(u';')) {
        // Each folder as the user typed it: "~/Downloads" is in the home folder.
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty())
            entries << host::TypedPath(trimmed);
    }
    return entries;
}

void TFileSearch::Execute() {
    if (m_running)
        return;
    host::WalkRequest request;
    for (const QString& dir : SplitDirs(Dirs))
        request.roots.push_back(host::ToWalkPath(dir));
    request.recurse = RecurseSubDirs;
    request.mask = TNameMask(FileMasks.toStdString());
    request.skippedFileSystems = SkippedFileSystems;
    for (const QString& mountPoint : SkippedMountPoints)
        request.skippedMountPoints.push_back(host::ToWalkPath(mountPoint));
    request.homeFolder = host::ToWalkPath(QDir(QDir::homePath()).canonicalPath());
    // The list shows no attributes; only the criteria look at them.
    request.readOnlyNeeded = Criteria.attributes && (*Criteria.attributes & host::kAttrReadOnly);
    // The list's sizes and times are looked up for the rows it shows.
    request.detailsNeeded = Criteria.LooksBeyondName();

    m_found.clear();
    m_lastBlock = {};
    m_ended = m_completed = m_held = m_deliveryWaiting = false;
    m_blockTimer->stop();
    m_problems = {};
    m_worker = std::make_shared<Worker>(this, Criteria);
    m_running = true;
    m_thread =
        std::thread([worker = m_worker, request = std::move(request)] { worker->Run(request); });
}

void TFileSearch::Cancel() {
    if (m_running)
        m_worker->m_stop = true;
}

void TFileSearch::Abandon() {
    if (!m_running)
        return;
    m_worker->m_stop = true;
    Receive(m_worker->Detach());
    // A walker that has ended is about to return; one that has not may be
    // stuck in the file system and is not waited for.
    if (m_ended)
        m_thread.join();
    else
        m_thread.detach();
    m_held = m_deliveryWaiting = false;
    End(false); // files not shown yet are dropped: the window is closing
}

bool TFileSearch::WalkerEnded() const {
    return !m_worker || m_worker->m_ended;
}

void TFileSearch::HoldResults() {
    m_held = true;
}

void TFileSearch::ReleaseResults() {
    m_held = false;
    if (std::exchange(m_deliveryWaiting, false))
        QMetaObject::invokeMethod(this, &TFileSearch::Deliver, Qt::QueuedConnection);
}

// On the window thread: takes what the walker has, and shows the folder
// being walked. The rows follow on the block timer: a stream of posted
// deliveries must not keep the window from its input and timers.
void TFileSearch::Deliver() {
    if (!m_running)
        return;
    if (m_held) {
        m_deliveryWaiting = true;
        return;
    }
    Mail mail = m_worker->TakeMail();
    const bool walking = !mail.ended;
    const std::string folder = std::move(mail.folder);
    Receive(std::move(mail));
    if (walking && !folder.empty())
        emit OnDirChange(host::FromWalkPath(folder));
    ScheduleBlock();
}

// The next block a block interval after the last; when more files wait
// than a block takes, or the walk has ended, at once, also when a block
// was already waiting for its interval.
void TFileSearch::ScheduleBlock() {
    const auto sinceLast = Clock::now() - m_lastBlock;
    const bool atOnce = m_ended || m_found.size() >= kMaxBlock || sinceLast >= kBlockInterval;
    if (m_blockTimer->isActive() && !atOnce)
        return;
    const auto wait =
        atOnce ? std::chrono::milliseconds(0)
               : std::chrono::ceil<std::chrono::milliseconds>(kBlockInterval - sinceLast);
    m_blockTimer->start(wait);
}

// A block of rows; once every row is shown, how the walk ended.
void TFileSearch::ShowBlock() {
    if (m_held) {
        m_deliveryWaiting = true;
        return;
    }
    DeliverFound();
    if (!m_found.empty())
        ScheduleBlock();
    else if (m_ended)
        End(m_completed);
}

void TFileSearch::Receive(Mail&& mail) {
    for (host::WalkedFile& file : mail.found)
        m_found.push_back(std::move(file));
    for (const auto& [folder, reason] : mail.failedStartFolders)
        m_problems.FailedStartFolders.push_back(
            {host::FromWalkPath(folder), QString::fromLocal8Bit(reason)});
    m_problems.UnreadableFolders += mail.unreadableFolders;
    if (mail.ended) {
        m_ended = true;
        m_completed = mail.completed;
        m_walkEnd = mail.endTime;
    }
}

void TFileSearch::DeliverFound() {
    const size_t count = std::min(m_found.size(), kMaxBlock);
    if (count == 0)
        return;
    std::vector<host::WalkedFile> files;
    files.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        files.push_back(std::move(m_found.front()));
        m_found.pop_front(); // shown files give their memory back at once
    }
    m_lastBlock = Clock::now();
    emit OnFound(files);
}

// The walker has returned, or is no longer heard.
void TFileSearch::End(bool completed) {
    m_blockTimer->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    m_worker.reset();
    m_found.clear();
    if (completed)
        emit OnFinished();
    else
        emit OnCancel();
    emit OnEnd();
}
