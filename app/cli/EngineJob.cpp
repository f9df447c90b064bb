#include "EngineJob.h"

#include "CallEngineJob.h"
#include "CopyHasher.h"
#include "JobMessage.h"
#include "Progress.h"
#include "StopSignals.h"
#include "vorlik/Vorlik.h"

#include <optional>

namespace {

struct JobState {
    Console& console;
    Progress progress;
    JobReport report;
    CopyHasher* hasher = nullptr; // set when the bytes written are hashed
    int percent = 0;
    bool ended = false; // the end-of-job figures have arrived
};

// At the end figures, before the engine has returned: it returns 1 exactly
// when it wrote something.
bool LooksComplete(JobOutcome outcome) {
    outcome.engineResult = outcome.totalBytes > 0 ? 1 : 0;
    outcome.stopRequested = stop_signals::Requested();
    return !outcome.stopRequested && outcome.Succeeded();
}

void Show(JobState& job, const JobMessage& message) {
    using Kind = JobMessage::Kind;
    switch (message.kind) {
    case Kind::WrittenData:
        if (job.hasher)
            job.hasher->Add(message.written.data, static_cast<size_t>(message.written.size),
                            message.written.offset);
        break;
    case Kind::Progress:
        // Within the copy the byte count follows at once and is shown with
        // it; the opening 0 stands alone, and the closing 100 comes after
        // the end figures and is shown only for a job that got there.
        job.percent = message.percent;
        if (!job.ended && job.percent == 0)
            job.progress.Update(0, 0);
        else if (job.ended && LooksComplete(job.report.outcome))
            job.progress.Update(job.percent, job.report.outcome.totalBytes);
        break;
    case Kind::BytesDone:
        job.progress.Update(job.percent, message.count);
        break;
    case Kind::LogText:
        job.progress.Finish();
        // Multi-line texts come with CR LF; a terminal wants LF.
        job.console.Error(QString(message.text).remove(u'\r'));
        break;
    case Kind::TotalBytes:
        job.ended = true;
        break;
    default: // the message-box copy of a text already shown
        break;
    }
}

int32_t VORLIK_CALL OnEngineMessage(uintptr_t msg, uintptr_t param, uintptr_t context) {
    JobState& job = *reinterpret_cast<JobState*>(context);
    const JobMessage message = DecodeJobMessage(msg, param);
    job.report.outcome.Note(message);
    switch (message.kind) {
    case JobMessage::Kind::StopQuery:
        return stop_signals::Requested() ? 1 : 0;
    case JobMessage::Kind::Source:
        return SourceAnswer(job.hasher != nullptr);
    default:
        Show(job, message);
        return 0;
    }
}

} // namespace

JobReport RunEngineJob(Console& console, const QString& phase, const QString& source,
                       const QString& destination, uint8_t replaceByte, uint64_t progressTotal,
                       bool unreadableFails, bool hashCopy) {
    JobState job{console, Progress(console, phase, progressTotal), {}};
    std::optional<CopyHasher> hasher;
    if (hashCopy)
        job.hasher = &hasher.emplace();
    job.report.outcome.Begin(unreadableFails);
    const TOptionsStruct options{replaceByte};
    const std::u16string src = source.toStdU16String();
    const std::u16string dst = destination.toStdU16String();
    const int32_t result = CallEngineJob(src.c_str(), &options, dst.c_str(), &OnEngineMessage,
                                         reinterpret_cast<uintptr_t>(&job));
    job.progress.Finish();
    job.report.outcome.engineResult = result;
    job.report.outcome.stopRequested = stop_signals::Requested();
    if (hasher)
        job.report.copiedDigest = hasher->Finish();
    return job.report;
}
