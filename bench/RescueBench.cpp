// Rescues a failing disk with the engine and with GNU ddrescue (-d),
// alternating on the same disk in every round, and prints each run and the
// medians and median ratios of the two against the rescue's targets:
//   - case A: a 256 MiB loop disk reading the engine tests' FUSE file
//     directly, 1,024 bad sectors in 4 stretches of 256, 5 ms per failing
//     read;
//   - case B: the same disk dying as long after each tool starts as
//     ddrescue's median time to 95 % in case A: how much each saves.
// For each run: the time until 95 % of the readable sectors have been read
// well, the total time, the failing reads and the readable bytes in the
// image. The 95 % time is taken from the disk's side, by polling the FUSE
// file's per-sector read counts on a thread of this program, the same for
// both tools.
//
//   build/bench/rescue_bench [rounds]
//
// The images go to the temporary folder's disk, as a rescue's image does;
// TMPDIR=/dev/shm keeps them in memory, where no writeback paces a tool.
// Needs root (FUSE, loop devices) and /usr/bin/ddrescue (package gddrescue).
#include "Command.h"
#include "EngineRescue.h"
#include "FaultyFile.h"
#include "GoodReadWatch.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::FaultyFile;
using Ranges = std::vector<FaultyFile::Stretch>;

namespace {

constexpr uint64_t kMiB = 1ull << 20;
constexpr uint64_t kSector = 512;
constexpr uint64_t kDiskSize = 256 * kMiB;
constexpr std::chrono::milliseconds kFailingReadDelay{5};
constexpr double kShare = 0.95;
// On the dead disk: ddrescue ends after this long without a good read
// (else it would try every sector left, 5 ms each), and every run of either
// tool is stopped this long after the disk died.
constexpr const char* kDdrescueTimeout = "2s";
constexpr std::chrono::seconds kDeadDiskLimit{30};

constexpr double kNever = std::numeric_limits<double>::infinity();

Ranges FourStretches() {
    Ranges stretches;
    for (uint64_t i = 0; i < 4; ++i) {
        const uint64_t at = (32 + 64 * i) * kMiB + 3 * kSector;
        stretches.emplace_back(at, at + 256 * kSector);
    }
    return stretches;
}

std::vector<bool> ReadableSectors(const Ranges& bad) {
    std::vector<bool> readable(kDiskSize / kSector, true);
    for (const auto& [begin, end] : bad) {
        for (uint64_t sector = begin / kSector; sector < (end + kSector - 1) / kSector; ++sector)
            readable[sector] = false;
    }
    return readable;
}

uint64_t ReadableBytes(const std::vector<bool>& readable) {
    return static_cast<uint64_t>(std::count(readable.begin(), readable.end(), true)) * kSector;
}

// A loop device reading the FUSE file directly, as a failing disk is read.
class FailingDisk {
  public:
    FailingDisk(const fs::path& mountPoint, const Ranges& bad,
                std::chrono::microseconds dieAfter = std::chrono::microseconds(0))
        : m_backing(mountPoint, kDiskSize, bad, kFailingReadDelay, dieAfter) {
        if (m_backing.Failure().empty())
            m_loop = std::make_unique<testsupport::LoopDisk>(m_backing.File(), "--direct-io=on");
    }
    const std::string& Failure() const { return m_backing.Failure(); }
    const std::string& Device() const { return m_loop->Device(); }
    FaultyFile& Backing() { return m_backing; }

  private:
    FaultyFile m_backing;
    std::unique_ptr<testsupport::LoopDisk> m_loop; // detached before the file goes
};

struct Run {
    double seconds = 0;
    double secondsTo95 = kNever;
    uint64_t failedReads = 0;
    uint64_t recovered = 0; // readable bytes found in place in the image
    std::vector<std::string> notes;
};

// Whole sectors only: an unread sector of the image holds zeros, and a
// single byte of the pattern may be zero too.
uint64_t RecoveredBytes(const fs::path& image, const std::vector<bool>& readable) {
    std::ifstream in(image, std::ios::binary);
    char sector[kSector];
    uint64_t recovered = 0;
    for (uint64_t index = 0; index < readable.size() && in.read(sector, kSector); ++index) {
        if (!readable[index])
            continue;
        bool same = true;
        for (uint64_t i = 0; i < kSector && same; ++i)
            same = static_cast<uint8_t>(sector[i]) == testsupport::PatternByte(index * kSector + i);
        recovered += same ? kSector : 0;
    }
    return recovered;
}

// How a tool is run on the disk: whether the disk dies under it, and when
// the run must end at the latest.
struct Conditions {
    bool diskDies = false;
    Clock::duration limit = Clock::duration::max();
};

fs::path MapBeside(const fs::path& image) {
    return fs::path(image).concat(".map");
}

// The engine's ending on a disk that dies is expected: "... disappeared
// ...", its job returning 1 or 0. On a disk that lives it must succeed.
std::vector<std::string> RunEngine(FailingDisk& disk, const fs::path& image,
                                   const Conditions& when) {
    const bool limited = when.limit != Clock::duration::max();
    const EngineRescue rescue = RescueWithEngine(
        disk.Device(), image, MapBeside(image),
        limited ? Clock::now() + when.limit : Clock::time_point::max(), disk.Backing());
    if (!when.diskDies && !rescue.succeeded) {
        std::fprintf(stderr, "engine job failed: %s\n", rescue.failure.c_str());
        std::exit(1);
    }
    std::vector<std::string> notes{"phases: " + rescue.phases};
    if (!rescue.failure.empty())
        notes.push_back("ending: " + rescue.failure);
    return notes;
}

std::string DdrescueCommand(const std::string& device, const fs::path& image,
                            const Conditions& when) {
    std::string command = "ddrescue -q -d ";
    if (when.diskDies) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.limit).count();
        command = "timeout -s INT " + std::to_string(seconds) + " " + command + "-T " +
                  kDdrescueTimeout + " ";
    }
    return command + testsupport::Quote(device) + " " + testsupport::Quote(image.string()) + " " +
           testsupport::Quote(MapBeside(image).string());
}

// On a dying disk ddrescue ends with an error or by its timeouts: expected.
std::vector<std::string> RunDdrescue(FailingDisk& disk, const fs::path& image,
                                     const Conditions& when) {
    const int status = std::system(DdrescueCommand(disk.Device(), image, when).c_str());
    if (!when.diskDies && status != 0) {
        std::fprintf(stderr, "ddrescue failed\n");
        std::exit(1);
    }
    return {};
}

// Runs a tool on the disk; returns notes to print under its figures.
using Tool = std::function<std::vector<std::string>(FailingDisk& disk, const fs::path& image,
                                                    const Conditions& when)>;

Run Measure(FailingDisk& disk, const std::vector<bool>& readable, const fs::path& image,
            const Conditions& when, const Tool& tool) {
    fs::remove(image);
    fs::remove(MapBeside(image));
    const uint64_t failedBefore = disk.Backing().FailedReads();
    GoodReadWatch watch(disk.Backing(), readable, kShare);
    if (when.diskDies)
        disk.Backing().StartDying();
    const auto start = Clock::now();
    Run run;
    run.notes = tool(disk, image, when);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    watch.Stop();
    if (watch.SecondsToShare() >= 0)
        run.secondsTo95 = watch.SecondsToShare();
    run.failedReads = disk.Backing().FailedReads() - failedBefore;
    run.recovered = RecoveredBytes(image, readable);
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return kNever;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string Seconds(double seconds) {
    if (std::isinf(seconds))
        return "not reached";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

void PrintRun(const char* name, const Run& run) {
    std::printf("  %-8s total %9s, 95 %% after %11s, %6llu failing reads, %llu readable bytes "
                "in the image\n",
                name, Seconds(run.seconds).c_str(), Seconds(run.secondsTo95).c_str(),
                static_cast<unsigned long long>(run.failedReads),
                static_cast<unsigned long long>(run.recovered));
    for (const std::string& note : run.notes)
        std::printf("           %s\n", note.c_str());
}

struct Rounds {
    std::vector<Run> engine, ddrescue;
};

// One figure of a run, as a number to take medians and ratios of.
using Figure = double (*)(const Run&);

double TotalTime(const Run& run) {
    return run.seconds;
}
double TimeTo95(const Run& run) {
    return run.secondsTo95;
}
double FailedReads(const Run& run) {
    return static_cast<double>(run.failedReads);
}
double Recovered(const Run& run) {
    return static_cast<double>(run.recovered);
}

double MedianOf(const std::vector<Run>& runs, Figure figure) {
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(figure(run));
    return Median(values);
}

// The median of engine/ddrescue over the rounds where both have a value.
double MedianRatio(const Rounds& rounds, Figure figure) {
    std::vector<double> ratios;
    for (size_t i = 0; i < rounds.engine.size(); ++i) {
        const double e = figure(rounds.engine[i]), d = figure(rounds.ddrescue[i]);
        if (!std::isinf(e) && !std::isinf(d) && d > 0)
            ratios.push_back(e / d);
    }
    return Median(ratios);
}

void PrintTarget(const char* what, double ratio, const char* comparison, double target, bool met) {
    std::printf("  %-34s median ratio engine/ddrescue %6.3f (target %s %.2f): %s\n", what, ratio,
                comparison, target,
                std::isinf(ratio) ? "NO DATA"
                : met             ? "met"
                                  : "MISSED");
}

void PrintMedianSeconds(const char* what, const Rounds& rounds, Figure figure) {
    std::printf("  %-28s %13s %13s\n", what, Seconds(MedianOf(rounds.engine, figure)).c_str(),
                Seconds(MedianOf(rounds.ddrescue, figure)).c_str());
}

void PrintMedianCount(const char* what, const Rounds& rounds, Figure figure) {
    std::printf("  %-28s %13.0f %13.0f\n", what, MedianOf(rounds.engine, figure),
                MedianOf(rounds.ddrescue, figure));
}

void PrintMedians(const Rounds& rounds) {
    std::printf("  %-28s %13s %13s\n", "medians", "engine", "ddrescue");
    PrintMedianSeconds("time to 95 % read", rounds, TimeTo95);
    PrintMedianSeconds("total time", rounds, TotalTime);
    PrintMedianCount("failing reads", rounds, FailedReads);
    PrintMedianCount("readable bytes in the image", rounds, Recovered);
}

void PrintRound(int round, const Run& engine, const Run& ddrescue) {
    std::printf("round %d:\n", round);
    PrintRun("engine", engine);
    PrintRun("ddrescue", ddrescue);
}

void PrintMethod() {
    std::printf(
        "95 %% read: the first look (every %lld ms, on a thread of this bench) at the FUSE\n"
        "file's per-sector read counts that finds 95 %% of the sectors outside the bad\n"
        "stretches read well since the tool started; the same watch for both tools.\n\n",
        static_cast<long long>(GoodReadWatch::kPollInterval.count()));
}

Rounds CaseA(const testsupport::TempDir& dir, const Ranges& bad, const std::vector<bool>& readable,
             int rounds) {
    std::printf("case A: %llu MiB disk, %llu bad sectors in %zu stretches, %lld ms per failing "
                "read\n",
                static_cast<unsigned long long>(kDiskSize / kMiB),
                static_cast<unsigned long long>((kDiskSize - ReadableBytes(readable)) / kSector),
                bad.size(), static_cast<long long>(kFailingReadDelay.count()));
    FailingDisk disk(dir / "mnt-a", bad);
    if (!disk.Failure().empty()) {
        std::fprintf(stderr, "cannot run: %s\n", disk.Failure().c_str());
        std::exit(1);
    }
    Rounds result;
    for (int round = 1; round <= rounds; ++round) {
        result.engine.push_back(Measure(disk, readable, dir / "engine.img", {}, RunEngine));
        result.ddrescue.push_back(Measure(disk, readable, dir / "ddrescue.img", {}, RunDdrescue));
        PrintRound(round, result.engine.back(), result.ddrescue.back());
    }
    PrintMedians(result);
    const double to95 = MedianRatio(result, TimeTo95), total = MedianRatio(result, TotalTime);
    PrintTarget("time to 95 % read", to95, "<=", 2.0, to95 <= 2.0);
    PrintTarget("total time", total, "<=", 1.0, total <= 1.0);
    const uint64_t readableBytes = ReadableBytes(readable);
    const bool everything =
        std::all_of(result.engine.begin(), result.engine.end(),
                    [&](const Run& r) { return r.recovered == readableBytes; }) &&
        std::all_of(result.ddrescue.begin(), result.ddrescue.end(),
                    [&](const Run& r) { return r.recovered == readableBytes; });
    std::printf("  every readable byte (%llu) in both images in every round: %s\n\n",
                static_cast<unsigned long long>(readableBytes), everything ? "yes" : "NO");
    return result;
}

// A fresh disk for every run: a disk that has died stays dead.
Run MeasureOnDyingDisk(const testsupport::TempDir& dir, const std::string& name, const Ranges& bad,
                       const std::vector<bool>& readable, std::chrono::microseconds dieAfter,
                       const Tool& tool) {
    FailingDisk disk(dir / ("mnt-b-" + name), bad, dieAfter);
    if (!disk.Failure().empty()) {
        std::fprintf(stderr, "cannot run: %s\n", disk.Failure().c_str());
        std::exit(1);
    }
    const Conditions when{true,
                          std::chrono::duration_cast<Clock::duration>(dieAfter) + kDeadDiskLimit};
    return Measure(disk, readable, dir / (name + ".img"), when, tool);
}

void CaseB(const testsupport::TempDir& dir, const Ranges& bad, const std::vector<bool>& readable,
           double dieAfterSeconds, int rounds) {
    const auto dieAfter = std::chrono::microseconds(static_cast<int64_t>(dieAfterSeconds * 1e6));
    std::printf("case B: the same disk, dying %.3f s after each tool starts (ddrescue's median\n"
                "time to 95 %% in case A); ddrescue with -T %s (ends after that long without a\n"
                "good read); each run stopped at the latest %lld s after the disk died\n",
                dieAfterSeconds, kDdrescueTimeout, static_cast<long long>(kDeadDiskLimit.count()));
    Rounds result;
    for (int round = 1; round <= rounds; ++round) {
        result.engine.push_back(
            MeasureOnDyingDisk(dir, "engine", bad, readable, dieAfter, RunEngine));
        result.ddrescue.push_back(
            MeasureOnDyingDisk(dir, "ddrescue", bad, readable, dieAfter, RunDdrescue));
        PrintRound(round, result.engine.back(), result.ddrescue.back());
    }
    PrintMedians(result);
    const double rescued = MedianRatio(result, Recovered);
    PrintTarget("readable bytes rescued", rescued, ">=", 0.95, rescued >= 0.95);
    std::printf("\n");
}

bool CanRun() {
    if (const std::string why = testsupport::FuseUnavailable(); !why.empty()) {
        std::fprintf(stderr, "cannot run: %s\n", why.c_str());
        return false;
    }
    if (testsupport::RunCommand("command -v ddrescue").exitCode != 0) {
        std::fprintf(stderr, "cannot run: ddrescue missing (apt-get install gddrescue)\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // Whole lines, so that the file system's own messages on the shared
    // standard error never land inside one.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!CanRun())
        return 1;
    PrintMethod();
    testsupport::TempDir dir;
    const Ranges bad = FourStretches();
    const std::vector<bool> readable = ReadableSectors(bad);
    const Rounds a = CaseA(dir, bad, readable, rounds);
    const double dieAfter = MedianOf(a.ddrescue, TimeTo95);
    if (std::isinf(dieAfter)) {
        std::fprintf(stderr, "cannot run case B: ddrescue never read 95 %% in case A\n");
        return 1;
    }
    CaseB(dir, bad, readable, dieAfter, rounds);
    return 0;
}
