// Shows 300,000 found images in the search window (offscreen) and prints
// what the user would feel: the time from the walk's end to the last row
// shown, the longest stall of the window's event loop during the search
// (how late a 5 ms timer fired; input waits as long) with the processor
// time the window thread spent in it, and the peak memory of the process
// against the size of the paths themselves. On a loaded machine the wall
// clock stall includes the time the thread waited for a processor.
//
//   QT_QPA_PLATFORM=offscreen build/bench/search_results_bench [base folder] [files]
//
// The files are made empty, 1,000 to a folder, in the base folder (default
// /dev/shm) and removed at the end.
#include "FileSearch.h"
#include "MessageService.h"
#include "SearchFrm.h"
#include "SearchResults.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFilesPerFolder = 1000;

class SilentMessages : public MessageService {
  public:
    void Information(QWidget*, const QString& text) override { last = text; }
    Answer Confirm(QWidget*, const QString&) override { return Answer::Yes; }
    Answer ConfirmInformation(QWidget*, const QString&) override { return Answer::Yes; }
    void Error(QWidget*, const QString& text) override { last = text; }
    Answer ConfirmBatch(QWidget*, const QString&) override { return Answer::Yes; }
    void ShowModal(QDialog*) override {}
    QString last;
};

// The bytes of the paths' text: what the list must hold at the least.
long long MakeFiles(const std::string& root, int files) {
    long long pathBytes = 0;
    std::string folder;
    for (int i = 0; i < files; ++i) {
        if (i % kFilesPerFolder == 0) {
            folder = root + "/folder" + std::to_string(i / kFilesPerFolder);
            ::mkdir(folder.c_str(), 0755);
        }
        const std::string path = folder + "/image" + std::to_string(i) + ".img";
        ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        pathBytes += static_cast<long long>(path.size());
    }
    return pathBytes;
}

long StatusKiB(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long value = -1;
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, std::strlen(field)) == 0)
            value = std::atol(line + std::strlen(field));
    }
    if (status)
        std::fclose(status);
    return value;
}

// The window thread's own processor time: what it spent between two turns
// of its loop, whatever else the machine was running.
double ThreadCpuSeconds() {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base = argc > 1 ? argv[1] : QStringLiteral("/dev/shm");
    const int files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300000;

    QTemporaryDir dir(base + "/search-results-XXXXXX");
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    std::printf("Making %d files under %s ...\n", files, qPrintable(dir.path()));
    const long long pathBytes = MakeFiles(dir.path().toStdString(), files);

    SilentMessages messages;
    TSearchForm form(messages);
    form.show();
    QCoreApplication::processEvents();
    const long rssBefore = StatusKiB("VmRSS:");

    // How late the loop turns: a 5 ms timer that fires late was held up.
    Clock::duration longestStall{};
    Clock::time_point lastTick = Clock::now();
    double longestBusy = 0;
    double lastCpu = ThreadCpuSeconds();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        const double cpu = ThreadCpuSeconds();
        longestStall = std::max(longestStall, now - lastTick);
        longestBusy = std::max(longestBusy, cpu - lastCpu);
        lastTick = now;
        lastCpu = cpu;
    });

    form.findChild<QComboBox*>("cmbDirectory")->setEditText(dir.path());
    const auto start = Clock::now();
    lastTick = start;
    lastCpu = ThreadCpuSeconds();
    ticker.start();
    form.btnSearchClick();
    while (form.IsSearching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The last rows are in the list; the view shows them at its next paint.
    form.fl->scrollToBottom();
    QCoreApplication::processEvents();
    const auto shown = Clock::now();
    ticker.stop();

    const auto walkEnd = form.findChild<TFileSearch*>("lf")->WalkEndTime();
    std::printf("rows %d; window says: %s\n", form.Results()->rowCount(),
                qPrintable(messages.last));
    std::printf("walk %.3f s; from the walk's end to the last row shown %.3f s; "
                "whole search %.3f s\n",
                Seconds(walkEnd - start), Seconds(shown - walkEnd), Seconds(shown - start));
    std::printf("longest stall of the window's event loop: %.1f ms wall clock, of which the "
                "window thread was busy at most %.1f ms (the rest is waiting for a CPU)\n",
                Seconds(longestStall) * 1000, longestBusy * 1000);
    const long peak = StatusKiB("VmHWM:");
    const long after = StatusKiB("VmRSS:");
    std::printf("memory: resident before %ld KiB, peak %ld KiB (%.1f MiB), growth to the peak "
                "%.1f MiB, growth kept with the rows %.1f MiB; the paths' own text %.1f MiB\n",
                rssBefore, peak, peak / 1024.0, (peak - rssBefore) / 1024.0,
                (after - rssBefore) / 1024.0, pathBytes / 1048576.0);
    return 0;
}
