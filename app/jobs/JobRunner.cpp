#include "JobRunner.h"

#include "CallEngineJob.h"
#include "CheckAfterJob.h"
#include "ChecksumFile.h"
#include "CopyHasher.h"
#include "JobMessage.h"
#include "JobObserver.h"
#include "host/PathFacts.h"

#include <optional>
#include <string>

namespace {

// What the callback needs while the engine runs; it lives on the caller's
// stack for the whole job.
struct RunningJob {
    const JobRequest& request;
    JobObserver& observer;
    JobReport& report;
    std::optional<CopyHasher> hasher; // when the check after writing is asked
    std::u16string rescueMapPath;     // the engine reads it for the whole job
    uint8_t lastPercent = 0;          // of the progress passed on
    bool ended = false;               // the end figures have arrived
};

// The engine ends every job with 100 %, also one that stopped or failed:
// that one's progress stays where the copy ended.
void HoldProgress(RunningJob& job, JobMessage& message) {
    if (job.ended && !job.report.outcome.LooksComplete(job.observer.StopRequested()))
        message.percent = job.lastPercent;
    job.lastPercent = message.percent;
}

void FillRescueSetup(RunningJob& job, VorlikRescueSetup& setup) {
    const RescueRequest& rescue = *job.request.rescue;
    setup.mapPath = job.rescueMapPath.empty() ? nullptr : job.rescueMapPath.c_str();
    setup.retries = rescue.retries;
    setup.resume = rescue.resume ? 1 : 0;
}

int32_t Answer(RunningJob& job, const JobMessage& message) {
    using Kind = JobMessage::Kind;
    switch (message.kind) {
    case Kind::StopQuery:
        return job.observer.StopRequested() ? 1 : 0;
    case Kind::WrittenData:
        // Hashed here, on the job's thread: handing the bytes to a window
        // would hold up every transfer.
        if (job.hasher)
            job.hasher->Add(message.written.data, static_cast<size_t>(message.written.size),
                            message.written.offset);
        return 0;
    case Kind::RescueSetup:
        // Only a rescue asked for it; the record is valid during this call.
        if (message.setup && job.request.rescue)
            FillRescueSetup(job, *message.setup);
        return 0;
    case Kind::RescueStatus:
        job.report.rescue = message.rescue;
        break;
    case Kind::VolumeMap:
        job.report.volumes.push_back(message.volume);
        break;
    default:
        break;
    }
    job.observer.MessageArrived(message, job.report.outcome);
    if (message.kind == Kind::Source)
        return SourceAnswer(job.hasher.has_value(), job.request.rescue.has_value(),
                            job.request.usedOnly && !job.request.IsRestore());
    return 0;
}

int32_t VORLIK_CALL OnEngineMessage(uintptr_t code, uintptr_t param, uintptr_t context) {
    RunningJob& job = *reinterpret_cast<RunningJob*>(context);
    JobMessage message = DecodeJobMessage(code, param);
    job.report.outcome.Note(message);
    if (message.kind == JobMessage::Kind::TotalBytes)
        job.ended = true;
    else if (message.kind == JobMessage::Kind::Progress)
        HoldProgress(job, message);
    return Answer(job, message);
}

JobReport::Verdict VerdictOf(const JobOutcome& outcome) {
    // A stopped job's total is 0: a whole total means the stop came after
    // the copy, and only the check after writing is left for it to stop.
    if (outcome.stopRequested && !outcome.CopyEnded())
        return JobReport::Verdict::Stopped;
    return outcome.Succeeded() ? JobReport::Verdict::Succeeded : JobReport::Verdict::Failed;
}

} // namespace

JobRunner::JobRunner() : m_engine(&CallEngineJob) {}

JobRunner::JobRunner(EngineCall engine) : m_engine(std::move(engine)) {}

JobReport JobRunner::Run(const JobRequest& request, JobObserver& observer) const {
    JobReport report;
    // A restore fails on filler it wrote; a clone keeps its image, counted.
    report.outcome.Begin(request.IsRestore());
    // The checksum file of the image being replaced would lie.
    if (!request.IsRestore())
        host::RemoveFilePath(ChecksumFilePath(request.destination));
    RunningJob job{request, observer, report, std::nullopt, {}, 0, false};
    if (request.verify)
        job.hasher.emplace();
    if (request.rescue)
        job.rescueMapPath = request.rescue->mapPath.toStdU16String();
    const TOptionsStruct options{request.replaceByte};
    const std::u16string source = request.source.toStdU16String();
    const std::u16string destination = request.destination.toStdU16String();
    report.outcome.engineResult = m_engine(source.c_str(), &options, destination.c_str(),
                                           &OnEngineMessage, reinterpret_cast<uintptr_t>(&job));
    report.outcome.stopRequested = observer.StopRequested();
    report.verdict = VerdictOf(report.outcome);
    observer.JobEnded(report);
    if (job.hasher && report.Succeeded())
        CheckAfterJob(request, job.hasher->Finish(), observer, report);
    return report;
}
