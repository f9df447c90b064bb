/*
 * Runs the FUSE test program as a child process that serves one file, disk.img, whose reads fail
 * in given byte stretches, and lets a test stall, kill or spoil it through signals. Settings reach
 * the child through environment variables. The parent then polls until the file appears or the
 * child exits, and records any reason in m_failure instead of throwing. The destructor resumes a
 * stalled child, unmounts lazily and waits for the program to end.
 */
#include "FaultyFile.h"

#include "Command.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

// The checks run in order and the first reason to skip is returned; an empty string means all
// three hold.
std::string FuseUnavailable() {
    if (!fs::exists("/dev/fuse"))
        return "no FUSE support (/dev/fuse missing)";
    if (RunCommand("command -v fusermount3").exitCode != 0)
        return "fusermount3 missing (package fuse3)";
    if (!fs::exists(FAULTY_FS_PROGRAM))
        return "the FUSE test file system was not built";
    return {};
}

FaultyFile::FaultyFile(const fs::path& mountPoint, uint64_t size,
                       const std::vector<Stretch>& unreadable,
                       std::chrono::microseconds failingReadDelay,
                       std::chrono::microseconds dieAfter)
    : m_mountPoint(mountPoint) {
    // An empty content path is passed, so the program serves its own test pattern.
    Mount(size, unreadable, failingReadDelay, dieAfter, {});
}

FaultyFile::FaultyFile(const fs::path& mountPoint, const fs::path& content,
                       const std::vector<Stretch>& unreadable)
    : m_mountPoint(mountPoint) {
    Mount(fs::file_size(content), unreadable, {}, {}, fs::absolute(content));
}

void FaultyFile::Mount(uint64_t size, const std::vector<Stretch>& unreadable,
                       std::chrono::microseconds failingReadDelay,
                       std::chrono::microseconds dieAfter, const fs::path& content) {
    fs::create_directories(m_mountPoint);
    std::string bad;
    // Stretches become "begin-end" pairs joined by commas: {{0,512},{4096,8192}} gives
    // "0-512,4096-8192", and no stretches give an empty string.
    for (const auto& [begin, end] : unreadable)
        bad += (bad.empty() ? "" : ",") + std::to_string(begin) + "-" + std::to_string(end);
    m_pid = ::fork();
    // In the child only setenv, exec and _exit run. -f keeps the program in the foreground, so
    // m_pid stays the process that serves the mount and receives the signals below. A failed exec
    // ends with status 127.
    if (m_pid == 0) {
        ::setenv("FAULTY_SIZE", std::to_string(size).c_str(), 1);
        ::setenv("FAULTY_BAD", bad.c_str(), 1);
        ::setenv("FAULTY_DELAY_US", std::to_string(failingReadDelay.count()).c_str(), 1);
        ::setenv("FAULTY_DIE_AFTER_US", std::to_string(dieAfter.count()).c_str(), 1);
        ::setenv("FAULTY_CONTENT", content.c_str(), 1);
        ::execl(FAULTY_FS_PROGRAM, FAULTY_FS_PROGRAM, m_mountPoint.c_str(), "-f", nullptr);
        ::_exit(127);
    }
    // Polls every 20 ms for up to 10 s; the mount counts as ready once disk.img shows up under it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        // The error_code form keeps a check made while the mount is coming up from throwing; it
        // simply counts as not yet.
        if (fs::exists(File(), ec))
            return;
        int status = 0;
        // A child that exited before the file appeared is reaped here, and m_pid becomes -1, so no
        // later signal or wait uses its pid.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_failure = "the FUSE test file system exited without mounting";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_failure = "the FUSE test file system did not mount within 10 s";
}

uint64_t FaultyFile::FailedReads() const {
    std::ifstream count(m_mountPoint / "failed_reads");
    uint64_t n = 0;
    // A missing or non-numeric counter file throws instead of returning 0.
    if (!(count >> n))
        throw std::runtime_error("cannot read the failing-read count of " + m_mountPoint.string());
    return n;
}

void FaultyFile::Stall() {
    // m_stalled is set only when the signal was sent, so Resume sends SIGCONT only after a
    // successful stop.
    if (m_pid > 0 && ::kill(m_pid, SIGSTOP) == 0)
        m_stalled = true;
}

void FaultyFile::Resume() {
    if (m_stalled && ::kill(m_pid, SIGCONT) == 0)
        m_stalled = false;
}

void FaultyFile::Kill() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    // The blocking wait reaps the child. With m_pid at -1, Stall, FailEveryRead and StartDying do
    // nothing, and the destructor skips its wait.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    m_stalled = false;
}

void FaultyFile::FailEveryRead() {
    // SIGUSR1 here and SIGUSR2 in StartDying are the signals the program takes as these two
    // switches.
    if (m_pid > 0)
        ::kill(m_pid, SIGUSR1);
}

void FaultyFile::StartDying() {
    if (m_pid > 0)
        ::kill(m_pid, SIGUSR2);
}

std::vector<uint8_t> FaultyFile::ReadCounts() const {
    std::ifstream file(m_mountPoint / "read_counts", std::ios::binary);
    // Read as raw bytes, one byte per 512-byte sector.
    std::vector<uint8_t> counts((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    // Reading up to the end sets both eof and fail; only a failure without eof is an error.
    if (!file.eof() && file.fail())
        throw std::runtime_error("cannot read the read counts of " + m_mountPoint.string());
    return counts;
}

// Lazily: a program that was stuck in the file system may still hold a
// folder open while it ends.
FaultyFile::~FaultyFile() {
    Resume();
    // -z detaches lazily, so the unmount does not wait for handles still open on the mount.
    RunCommand("fusermount3 -u -z " + Quote(m_mountPoint.string()));
    if (m_pid > 0) {
        // After the unmount the program is given up to 5 s, in 20 ms polls, to exit. After that it
        // is killed and waited for, so no child is left behind.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

} // namespace testsupport
