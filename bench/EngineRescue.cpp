/*
 * Runs one engine job as a rescue and notes when each phase began. RescueWithEngine hands the Job
 * to CallEngineJob as its context, and the engine calls Answer with it for each message. Answer
 * chooses a rescue, points the job at the map, stops the job at the deadline and keeps the
 * engine's failure text. Each status goes to NotePhase, which keeps the start time and the disk's
 * failing-read count whenever the phase or pass changes. Once the job returns, DescribePhases
 * turns those starts into the text that RescueWithEngine reports.
 */
#include "EngineRescue.h"

#include "CallEngineJob.h"

#include <cstdio>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// One per phase and pass, marking where it began; the failing-read count is taken there so that
// phase costs come from differences between neighbours.
struct PhaseStart {
    uint32_t phase = 0;
    uint32_t pass = 0;
    Clock::time_point at;
    uint64_t failedReads = 0;
};

struct Job {
    Clock::time_point started;
    std::u16string mapPath;
    Clock::time_point deadline;
    const testsupport::FaultyFile& backing;
    std::string failure;
    std::vector<PhaseStart> phases;
};

std::string Narrow(const VorlikChar* text) {
    std::string narrow;
    for (; *text; ++text)
        narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    return narrow;
}

void NotePhase(Job& job, const VorlikRescueStatus& status) {
    // A status with the same phase and pass as the last entry adds nothing, so every entry marks a
    // beginning and its time is when that phase started.
    if (!job.phases.empty() && job.phases.back().phase == status.phase &&
        job.phases.back().pass == status.pass)
        return;
    job.phases.push_back({status.phase, status.pass, Clock::now(), job.backing.FailedReads()});
}

int32_t VORLIK_CALL Answer(uintptr_t code, uintptr_t param, uintptr_t context) {
    Job& job = *reinterpret_cast<Job*>(context);
    switch (code) {
    case JOBMSG_SOURCE:
        // Answering the source message with these flags is what turns the job into a rescue.
        return static_cast<int32_t>(VORLIK_ASK | VORLIK_ASK_RESCUE);
    case JOBMSG_RESCUE_SETUP: {
        auto& setup = *reinterpret_cast<VorlikRescueSetup*>(param);
        // The pointer refers to the Job's own string, which lives until RescueWithEngine returns,
        // after the job has ended.
        setup.mapPath = job.mapPath.c_str();
        setup.retries = 0;
        setup.resume = 0;
        return 0;
    }
    case JOBMSG_RESCUE_STATUS:
        NotePhase(job, *reinterpret_cast<const VorlikRescueStatus*>(param));
        return 0;
    case JOBMSG_QUERY_ABORT:
        // With a time_point::max() deadline this never answers 1, so the job runs to its end.
        return Clock::now() >= job.deadline ? 1 : 0;
    case JOBMSG_MESSAGE_BOX:
        // A later message overwrites an earlier one; only the last text is kept.
        job.failure = Narrow(reinterpret_cast<const VorlikChar*>(param));
        return 0;
    default:
        return 0;
    }
}

const char* PhaseName(uint32_t phase) {
    switch (phase) {
    case VORLIK_RESCUE_COPYING:
        return "copying";
    case VORLIK_RESCUE_TRIMMING:
        return "trimming";
    case VORLIK_RESCUE_SCRAPING:
        return "scraping";
    case VORLIK_RESCUE_RETRYING:
        return "retrying";
    default:
        // VORLIK_RESCUE_FINISHED and any phase not listed both land here.
        return "finished";
    }
}

// The start (opening, measuring, the first map) until the first status,
// then each phase until the next began, the last until the job ended.
std::string DescribePhases(const Job& job, Clock::time_point end, uint64_t failedAtEnd) {
    const Clock::time_point firstStatus = job.phases.empty() ? end : job.phases.front().at;
    char start[48];
    std::snprintf(start, sizeof start, "start %.3f s",
                  std::chrono::duration<double>(firstStatus - job.started).count());
    std::string text = start;
    for (size_t i = 0; i < job.phases.size(); ++i) {
        const PhaseStart& p = job.phases[i];
        // Nothing from the finished status onward is listed.
        if (p.phase == VORLIK_RESCUE_FINISHED)
            break;
        const bool last = i + 1 == job.phases.size();
        const Clock::time_point until = last ? end : job.phases[i + 1].at;
        // A phase that began at 10 failing reads, followed by one that began at 22, cost 12.
        const uint64_t failed =
            (last ? failedAtEnd : job.phases[i + 1].failedReads) - p.failedReads;
        char part[96];
        std::snprintf(part, sizeof part, ", %s %u %.3f s (%llu failing reads)", PhaseName(p.phase),
                      p.pass, std::chrono::duration<double>(until - p.at).count(),
                      static_cast<unsigned long long>(failed));
        text += part;
    }
    return text;
}

} // namespace

EngineRescue RescueWithEngine(const std::string& device, const fs::path& image, const fs::path& map,
                              Clock::time_point deadline, const testsupport::FaultyFile& backing) {
    // The start time is taken before the engine call, so the start figure includes opening and
    // measuring.
    Job job{Clock::now(), map.u16string(), deadline, backing, {}, {}};
    const std::u16string source = fs::path(device).u16string(), destination = image.u16string();
    const TOptionsStruct options{0};
    const int32_t result = CallEngineJob(source.c_str(), &options, destination.c_str(), &Answer,
                                         reinterpret_cast<uintptr_t>(&job));
    EngineRescue rescue;
    rescue.succeeded = result == 1 && job.failure.empty();
    rescue.failure = job.failure;
    // The counts are read after the job returns, so the last phase is charged with every failing
    // read up to the end.
    rescue.phases = DescribePhases(job, Clock::now(), backing.FailedReads());
    return rescue;
}
