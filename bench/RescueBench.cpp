// Images failing sources with the engine and with GNU ddrescue, alternating,
// and prints for each scenario the median wall time of each, their ratio,
// the failing reads each made, the readable bytes each recovered and
// whether the two images are the same:
//   - a 64 MiB file on the test FUSE file system with a 4 MiB unreadable
//     area, 1 ms per failing read;
//   - a 64 MiB loop disk reading such a file directly (a failing disk), with
//     1,024 bad sectors in 4 stretches, 5 ms per failing read (ddrescue -d);
//   - the same disk with 256 scattered single bad sectors.
//
//   build/bench/rescue_bench [rounds]
//
// Needs root (FUSE, loop devices) and /usr/bin/ddrescue (package gddrescue).
#include "CallEngineJob.h"
#include "Command.h"
#include "FaultyFile.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::FaultyFile;

namespace {

constexpr uint64_t kMiB = 1ull << 20;
constexpr uint64_t kSize = 64 * kMiB;

struct Scenario {
    const char* name;
    std::vector<FaultyFile::Stretch> unreadable;
    std::chrono::microseconds failingReadDelay;
    bool onDisk; // read through a loop disk, as a failing disk is read
};

std::vector<FaultyFile::Stretch> Scattered(uint64_t count) {
    std::vector<FaultyFile::Stretch> sectors;
    const uint64_t spacing = kSize / count;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = i * spacing + (i * 7919 % (spacing / 512)) * 512;
        sectors.push_back({at, at + 512});
    }
    return sectors;
}

std::vector<FaultyFile::Stretch> FourStretches() {
    std::vector<FaultyFile::Stretch> stretches;
    for (uint64_t i = 0; i < 4; ++i) {
        const uint64_t at = (8 + 14 * i) * kMiB + 3 * 512;
        stretches.push_back({at, at + 256 * 512});
    }
    return stretches;
}

struct Run {
    double seconds = 0;
    uint64_t failedReads = 0;
    uint64_t recovered = 0; // readable source bytes found in place in the image
};

int32_t VORLIK_CALL NeverStop(uintptr_t, uintptr_t, uintptr_t) {
    return 0;
}

bool Unreadable(uint64_t at, const std::vector<FaultyFile::Stretch>& stretches) {
    for (const auto& [begin, end] : stretches) {
        if (at >= begin / 512 * 512 && at < (end + 511) / 512 * 512)
            return true;
    }
    return false;
}

uint64_t ReadableBytes(const std::vector<FaultyFile::Stretch>& stretches) {
    uint64_t unreadable = 0;
    for (const auto& [begin, end] : stretches)
        unreadable += (end + 511) / 512 * 512 - begin / 512 * 512;
    return kSize - unreadable;
}

uint64_t RecoveredBytes(const fs::path& image, const std::vector<FaultyFile::Stretch>& bad) {
    std::ifstream in(image, std::ios::binary);
    std::vector<char> chunk(kMiB);
    uint64_t recovered = 0;
    for (uint64_t offset = 0; in; offset += chunk.size()) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto n = static_cast<uint64_t>(in.gcount());
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t at = offset + i;
            recovered += !Unreadable(at, bad) &&
                         static_cast<uint8_t>(chunk[i]) == testsupport::PatternByte(at);
        }
    }
    return recovered;
}

template <typename Job>
Run Measure(const FaultyFile& backing, const Scenario& scenario, const fs::path& image, Job job) {
    fs::remove(image);
    const uint64_t failedBefore = backing.FailedReads();
    const auto start = Clock::now();
    job();
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.failedReads = backing.FailedReads() - failedBefore;
    run.recovered = RecoveredBytes(image, scenario.unreadable);
    return run;
}

Run TimeEngine(const FaultyFile& backing, const Scenario& scenario, const std::string& source,
               const fs::path& image) {
    return Measure(backing, scenario, image, [&] {
        const std::u16string src = fs::path(source).u16string(), dst = image.u16string();
        const TOptionsStruct options{0};
        if (CallEngineJob(src.c_str(), &options, dst.c_str(), &NeverStop, 0) != 1) {
            std::fprintf(stderr, "engine job failed\n");
            std::exit(1);
        }
    });
}

Run TimeDdrescue(const FaultyFile& backing, const Scenario& scenario, const std::string& source,
                 const fs::path& image, const fs::path& map) {
    fs::remove(map);
    return Measure(backing, scenario, image, [&] {
        const std::string command = std::string("ddrescue -q ") + (scenario.onDisk ? "-d " : "") +
                                    testsupport::Quote(source) + " " +
                                    testsupport::Quote(image.string()) + " " +
                                    testsupport::Quote(map.string());
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "ddrescue failed\n");
            std::exit(1);
        }
    });
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void Print(const char* name, const Run& run) {
    std::printf("  %-8s %8.3f s, %5llu failing reads, %llu readable bytes recovered\n", name,
                run.seconds, static_cast<unsigned long long>(run.failedReads),
                static_cast<unsigned long long>(run.recovered));
}

bool SameFiles(const fs::path& a, const fs::path& b) {
    return testsupport::RunCommand("cmp -s " + testsupport::Quote(a.string()) + " " +
                                   testsupport::Quote(b.string()))
               .exitCode == 0;
}

bool RunScenario(const Scenario& scenario, int rounds) {
    testsupport::TempDir dir;
    FaultyFile backing(dir / "mnt", kSize, scenario.unreadable, scenario.failingReadDelay);
    if (!backing.Failure().empty()) {
        std::fprintf(stderr, "cannot run: %s\n", backing.Failure().c_str());
        return false;
    }
    std::unique_ptr<testsupport::LoopDisk> disk;
    if (scenario.onDisk)
        disk = std::make_unique<testsupport::LoopDisk>(backing.File(), "--direct-io=on");
    const std::string source = disk ? disk->Device() : backing.File().string();
    const uint64_t readable = ReadableBytes(scenario.unreadable);
    std::printf("%s: %llu unreadable sectors, %lld ms per failing read\n", scenario.name,
                static_cast<unsigned long long>((kSize - readable) / 512),
                static_cast<long long>(scenario.failingReadDelay.count() / 1000));

    std::vector<double> engine, ddrescue, ratios;
    bool sameRecovery = true;
    for (int round = 0; round < rounds; ++round) {
        const Run e = TimeEngine(backing, scenario, source, dir / "engine.img");
        const Run d =
            TimeDdrescue(backing, scenario, source, dir / "ddrescue.img", dir / "ddrescue.map");
        const bool same = SameFiles(dir / "engine.img", dir / "ddrescue.img");
        std::printf("round %d (images %s):\n", round + 1, same ? "identical" : "DIFFER");
        Print("engine", e);
        Print("ddrescue", d);
        engine.push_back(e.seconds);
        ddrescue.push_back(d.seconds);
        ratios.push_back(e.seconds / d.seconds);
        sameRecovery = sameRecovery && same && e.recovered == readable && d.recovered == readable;
    }
    std::printf("median: engine %.3f s, ddrescue %.3f s, median ratio engine/ddrescue %.3f\n",
                Median(engine), Median(ddrescue), Median(ratios));
    std::printf("every readable byte recovered by both, images identical, in every round: %s\n\n",
                sameRecovery ? "yes" : "NO");
    return sameRecovery;
}

} // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (const std::string why = testsupport::FuseUnavailable(); !why.empty()) {
        std::fprintf(stderr, "cannot run: %s\n", why.c_str());
        return 1;
    }
    if (testsupport::RunCommand("command -v ddrescue").exitCode != 0) {
        std::fprintf(stderr, "cannot run: ddrescue missing (apt-get install gddrescue)\n");
        return 1;
    }
    using std::chrono::milliseconds;
    const Scenario scenarios[] = {
        {"64 MiB file, a 4 MiB unreadable area", {{30 * kMiB, 34 * kMiB}}, milliseconds(1), false},
        {"64 MiB disk, 4 bad stretches", FourStretches(), milliseconds(5), true},
        {"64 MiB disk, scattered bad sectors", Scattered(256), milliseconds(5), true},
    };
    bool ok = true;
    for (const Scenario& scenario : scenarios)
        ok = RunScenario(scenario, rounds) && ok;
    return ok ? 0 : 1;
}
