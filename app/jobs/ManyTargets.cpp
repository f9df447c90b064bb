/*
 * Writes one image onto several targets in one run. ManyTargetsRun opens the image once through
 * ImageChunkReader, starts one thread per target that runs a Restore job through JobRunner with
 * that target's TargetFeed as its source, and then, on the calling thread, reads each chunk,
 * hashes it and offers it to every feed. The job threads report only through atomic counters and
 * the locked TextQueue; Pump, on the calling thread, passes those on to the ManyTargetsObserver.
 * Once the image has ended, the run ends or drops every feed and joins the threads. It then judges
 * each target against the bytes actually read and, with verify, checks every target that
 * succeeded.
 */
#include "ManyTargets.h"

#include "CheckAfterJob.h"
#include "CopyHasher.h"
#include "ImageAddress.h"
#include "ImageChunkReader.h"
#include "JobMessage.h"
#include "JobObserver.h"
#include "JobTexts.h"
#include "RestoreChecks.h"
#include "TargetFeed.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// How long HandOn waits on one Offer before it pumps and checks for a stop again; WaitForJobs
// sleeps half of it, 50 ms, between its polls.
constexpr auto kPoll = std::chrono::milliseconds(100);

// Texts the targets' jobs sent, on their threads, until the run's thread
// passes them on.
class TextQueue {
  public:
    // Called from the job threads; only the run's thread takes the texts, and one target's texts
    // keep the order they were pushed in.
    void Push(size_t target, const QString& text) {
        std::lock_guard lock(m_mutex);
        m_texts.emplace_back(target, text);
    }
    std::vector<std::pair<size_t, QString>> Take() {
        std::lock_guard lock(m_mutex);
        // Swaps the whole batch out, so the lock is held only for the swap and never while the
        // observer runs.
        return std::exchange(m_texts, {});
    }

  private:
    std::mutex m_mutex;
    std::vector<std::pair<size_t, QString>> m_texts;
};

// Each target's job is held by unique_ptr in m_jobs, so its address stays fixed while its thread
// holds a reference, even when the vector grows. The job thread writes bytesDone and ended while
// the run's thread reads them, hence the atomics; report is read only after the thread is joined.
struct TargetJob {
    QString device;
    TargetFeed feed;
    std::thread thread;
    JobReport report;
    std::atomic<uint64_t> bytesDone{0};
    std::atomic<bool> ended{false};
};

// One target's engine job seen from its own thread: it answers the stop
// from the run's flag and keeps what the run's thread shows later.
class TargetJobObserver : public JobObserver {
  public:
    TargetJobObserver(const std::atomic<bool>& stop, TargetJob& job, TextQueue& texts, size_t index)
        : m_stop(stop), m_job(job), m_texts(texts), m_index(index) {}

    // The engine's stop question on a job thread reads only the run's flag, which Stopped sets on
    // the run's thread.
    bool StopRequested() override { return m_stop.load(); }

    // A TotalBytes of 0 is ignored, so bytesDone keeps the last running count; every other kind of
    // message is dropped here.
    void MessageArrived(const JobMessage& message, const JobOutcome&) override {
        // The running count, and the total at the end (which a stop makes 0).
        if (message.kind == JobMessage::Kind::BytesDone ||
            (message.kind == JobMessage::Kind::TotalBytes && message.count > 0))
            m_job.bytesDone = message.count;
        else if (message.kind == JobMessage::Kind::LogText)
            m_texts.Push(m_index, message.text);
    }

  private:
    const std::atomic<bool>& m_stop;
    TargetJob& m_job;
    TextQueue& m_texts;
    size_t m_index;
};

// The check after writing of one target, shown as that target's.
class TargetCheckObserver : public JobObserver {
  public:
    TargetCheckObserver(ManyTargetsObserver& observer, size_t index)
        : m_observer(observer), m_index(index) {}

    // The checks run on the run's thread, from CheckTargets, so the front end's observer can be
    // asked directly.
    bool StopRequested() override { return m_observer.StopRequested(); }
    void MessageArrived(const JobMessage&, const JobOutcome&) override {}
    void CheckStarted(uint64_t length) override { m_observer.CheckStarted(m_index, length); }
    void CheckProgress(uint64_t done, uint64_t length) override {
        m_observer.CheckProgress(m_index, done, length);
    }
    void CheckEnded() override { m_observer.CheckEnded(m_index); }

  private:
    ManyTargetsObserver& m_observer;
    size_t m_index;
};

class ManyTargetsRun {
  public:
    ManyTargetsRun(const ManyTargetsRequest& request, ManyTargetsObserver& observer,
                   const EngineCall& engine)
        : m_request(request), m_observer(observer),
          m_runner(engine ? JobRunner(engine) : JobRunner()) {}

    ManyTargetsReport Run() {
        // One report slot per requested target, in the request's order, made before anything can
        // fail, so that Judged always has somewhere to write.
        m_report.targets.resize(static_cast<size_t>(m_request.targets.size()));
        // Asked before the download starts: a server that answers one
        // request at a time would hold this question behind it.
        m_total =
            RestoreExpectedBytes(m_request.image) * static_cast<uint64_t>(m_request.targets.size());
        QString problem;
        // A download that waits for its server must not hold a stop up.
        auto reader = ImageChunkReader::Open(
            m_request.image, problem, [this] { return m_stop || m_observer.StopRequested(); });
        // The image could not be opened: no job has started, and problem becomes the run's
        // imageFailure.
        if (!reader) {
            m_report.imageFailure = problem;
            return Judged();
        }
        StartJobs();
        // m_reader is set only while Feed runs, so Pump reports download progress only then. It is
        // cleared before reset, so the Pumps in WaitForJobs never reach a destroyed reader.
        m_reader = reader.get();
        Feed(*reader);
        m_reader = nullptr;
        reader.reset();
        // A feed is ended only when the whole image was read and no stop came; otherwise it is
        // dropped. A checksum mismatch leaves imageComplete true, so those feeds still end, but
        // JudgeTarget then fails every target.
        for (const auto& job : m_jobs) {
            if (m_report.imageComplete && !m_stop)
                job->feed.End();
            else
                job->feed.Drop();
        }
        WaitForJobs();
        return Judged();
    }

  private:
    void StartJobs() {
        for (qsizetype i = 0; i < m_request.targets.size(); ++i) {
            // The job is added before its feed's failure is checked, so m_jobs[i] always belongs
            // to request target i; Judged pairs them by index.
            auto& job = *m_jobs.emplace_back(std::make_unique<TargetJob>());
            job.device = m_request.targets[i];
            const auto index = static_cast<size_t>(i);
            // A feed that failed at once gets no thread. Its text waits for the next Pump, and
            // ended is set so that AnyAlive and WaitForJobs do not wait on it; join skips it
            // because its thread is not joinable.
            if (!job.feed.Failure().isEmpty()) {
                m_texts.Push(index, job.feed.Failure());
                job.report.outcome.failureReported = true;
                job.ended = true;
                continue;
            }
            job.thread = std::thread([this, &job, index] { RunJob(job, index); });
        }
    }

    // Runs on the target's own thread. The request's source is the feed's path, so the engine
    // reads the image from the bytes the run offers to this feed.
    void RunJob(TargetJob& job, size_t index) {
        JobRequest request;
        request.direction = JobRequest::Direction::Restore;
        request.source = job.feed.SourcePath();
        request.destination = job.device;
        TargetJobObserver observer(m_stop, job, m_texts, index);
        job.report = m_runner.Run(request, observer);
        job.feed.JobEnded();
        job.ended = true;
    }

    // Reads the image once and hands each chunk to every target still taking
    // bytes, until the image ends, breaks, nobody takes bytes or a stop.
    void Feed(ImageChunkReader& reader) {
        // Hashes the bytes as they are read, so the image's digest needs no second read.
        CopyHasher hasher;
        // When this ends on a stop, or because no target still takes bytes, imageComplete stays
        // false and every feed is dropped.
        while (!Stopped() && AnyAlive()) {
            const ImageChunkReader::Chunk chunk = reader.Next();
            if (chunk.size > 0) {
                // The bytes are copied once into a shared, read-only buffer before Release, so
                // every target's queue holds the same copy after the reader has been released.
                auto shared = std::make_shared<const std::vector<unsigned char>>(
                    chunk.data, chunk.data + chunk.size);
                hasher.Add(chunk.data, chunk.size, chunk.offset);
                m_report.imageBytes += chunk.size;
                reader.Release();
                HandOn(shared);
            } else {
                reader.Release();
            }
            // A failure ends the reading even when its chunk carried bytes, and those bytes have
            // already been handed on.
            if (!chunk.failure.isEmpty()) {
                m_report.imageFailure = chunk.failure;
                return;
            }
            // An empty chunk with no failure marks the image's end; only then are the digest and
            // the published checksum taken.
            if (chunk.size == 0) {
                m_report.imageComplete = true;
                m_digest = hasher.Finish();
                HoldAgainstPublishedChecksum(reader.DownloadedSha256());
                return;
            }
            Pump();
        }
    }

    // A downloaded image is held against the SHA-256 published beside it:
    // a mismatch fails every target, which holds the bytes downloaded.
    void HoldAgainstPublishedChecksum(const QString& downloaded) {
        // Only an image address is checked here; an image file is held against its checksum file
        // by the check after writing.
        if (!IsImageAddress(m_request.image))
            return;
        using Check = JobReport::ChecksumCheck;
        const auto published = FindPublishedChecksum(m_request.image);
        if (!published) {
            m_report.publishedCheck = Check::NoneFound;
            return;
        }
        m_report.publishedChecksum = published->file;
        // The downloaded SHA-256 is lowercased before the comparison; the published one is
        // compared as it stands.
        if (published->sha256 == downloaded.toLower()) {
            m_report.publishedCheck = Check::Matched;
            return;
        }
        m_report.publishedCheck = Check::Mismatch;
        m_report.imageFailure =
            QString(kPublishedChecksumMismatch)
                .arg(ShownAddress(m_request.image), published->file, downloaded, published->sha256);
    }

    // Offers the chunk to the targets in order. A full queue blocks the loop, and between tries
    // Pump keeps the front end up to date. After a stop, the targets not yet reached do not get
    // this chunk.
    void HandOn(const TargetFeed::Chunk& chunk) {
        for (const auto& job : m_jobs) {
            while (!job->feed.Offer(chunk, kPoll)) {
                Pump();
                if (Stopped())
                    return;
            }
        }
    }

    // A target whose job has ended, or whose feed is no longer alive, takes no more bytes.
    bool AnyAlive() const {
        for (const auto& job : m_jobs)
            if (!job->ended && job->feed.Alive())
                return true;
        return false;
    }

    // Latches the stop: once it is seen, m_stop stays true and the observer is not asked again
    // here.
    bool Stopped() {
        if (!m_stop && m_observer.StopRequested())
            m_stop = true;
        return m_stop;
    }

    // Polls instead of joining at once, so that texts, progress and a stop keep passing through
    // while the jobs finish. The final Pump picks up what was sent after the last poll.
    void WaitForJobs() {
        for (;;) {
            Pump();
            Stopped();
            bool all = true;
            for (const auto& job : m_jobs)
                all = all && job->ended;
            if (all)
                break;
            std::this_thread::sleep_for(kPoll / 2);
        }
        for (const auto& job : m_jobs)
            if (job->thread.joinable())
                job->thread.join();
        Pump();
    }

    // Passes on what the jobs' threads kept: their texts and the bytes written.
    void Pump() {
        for (const auto& [target, text] : m_texts.Take())
            m_observer.TargetText(target, text);
        uint64_t written = 0;
        for (const auto& job : m_jobs)
            written += job->bytesDone;
        // Download progress is passed on only while downloading, and only when the count has
        // changed.
        if (m_reader && m_reader->Downloading() &&
            m_reader->StoredBytesRead() != m_lastDownloaded) {
            m_lastDownloaded = m_reader->StoredBytesRead();
            m_observer.Downloaded(m_lastDownloaded);
        }
        // Progress is passed on only when the sum over all targets has changed.
        if (written != m_lastWritten) {
            m_lastWritten = written;
            m_observer.Progress(written, m_total);
        }
    }

    // The verdict puts a stop before a partial success: of 3 targets, 2 succeeded and 1 stopped
    // gives Stopped, not SomeFailed. With no targets at all, 0 of 0 gives AllSucceeded.
    ManyTargetsReport Judged() {
        for (size_t i = 0; i < m_jobs.size(); ++i) {
            m_report.targets[i] = m_jobs[i]->report;
            JudgeTarget(m_report.targets[i]);
        }
        // Runs after the judging, so that only targets that were judged successful are read back.
        if (m_request.verify)
            CheckTargets();
        int succeeded = 0;
        bool stopped = false;
        for (const JobReport& target : m_report.targets) {
            succeeded += target.Succeeded() ? 1 : 0;
            stopped = stopped || target.Stopped();
        }
        using Verdict = ManyTargetsReport::Verdict;
        const auto count = static_cast<int>(m_report.targets.size());
        m_report.verdict = succeeded == count ? Verdict::AllSucceeded
                           : stopped          ? Verdict::Stopped
                           : succeeded > 0    ? Verdict::SomeFailed
                                              : Verdict::NoneSucceeded;
        return m_report;
    }

    // A target holds the image only when the whole image was read and its
    // job wrote every byte of it without a failure; a job whose data ended
    // early (a stop, a broken image) wrote a part of it, whatever its own
    // verdict says.
    void JudgeTarget(JobReport& target) const {
        target.outcome.expectedBytes = m_report.imageBytes;
        target.outcome.stopRequested = m_stop;
        if (target.verdict == JobReport::Verdict::Failed || target.outcome.failureReported) {
            target.verdict = JobReport::Verdict::Failed;
            return;
        }
        // Example: with 1000 bytes read and the image complete, a job that reports success with
        // totalBytes 1000 keeps its verdict; one that reports 600 becomes Failed, or Stopped after
        // a stop.
        if (m_report.imageComplete && m_report.imageFailure.isEmpty() && target.Succeeded() &&
            target.outcome.totalBytes == m_report.imageBytes)
            return;
        target.verdict = m_stop ? JobReport::Verdict::Stopped : JobReport::Verdict::Failed;
    }

    void CheckTargets() {
        for (size_t i = 0; i < m_report.targets.size(); ++i) {
            JobReport& target = m_report.targets[i];
            // The front end is asked directly here, since a stop may come during the checks, after
            // the jobs have ended.
            if (!target.Succeeded() || m_observer.StopRequested())
                continue;
            JobRequest request;
            request.direction = JobRequest::Direction::Restore;
            // m_digest is always set when a target gets here, because JudgeTarget lets a target
            // succeed only when the image was read completely.
            request.source = m_request.image;
            request.destination = m_request.targets[static_cast<qsizetype>(i)];
            request.verify = true;
            TargetCheckObserver observer(m_observer, i);
            CheckAfterJob(request, m_digest, observer, target);
        }
    }

    // A reference: the request must outlive the run, which RestoreToMany ensures by running it in
    // one expression.
    const ManyTargetsRequest& m_request;
    ManyTargetsObserver& m_observer;
    JobRunner m_runner;
    ManyTargetsReport m_report;
    std::vector<std::unique_ptr<TargetJob>> m_jobs;
    TextQueue m_texts;
    // Read by the job threads and by the reader's stop callback on a download's thread.
    std::atomic<bool> m_stop{false};
    uint64_t m_total = 0;
    uint64_t m_lastWritten = 0;
    const ImageChunkReader* m_reader = nullptr; // while the image is read
    uint64_t m_lastDownloaded = 0;
    QString m_digest;
};

} // namespace

// Counts the same Succeeded() as the verdict does in Judged.
int ManyTargetsReport::SucceededCount() const {
    int count = 0;
    for (const JobReport& target : targets)
        count += target.Succeeded() ? 1 : 0;
    return count;
}

ManyTargetsReport RestoreToMany(const ManyTargetsRequest& request, ManyTargetsObserver& observer,
                                const EngineCall& engine) {
    // A temporary run, constructed and run in one expression, so the request and observer it
    // refers to outlive it.
    return ManyTargetsRun(request, observer, engine).Run();
}
