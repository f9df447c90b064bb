// Restores a 1 GiB image onto a 1 GiB loop disk through the main window
// (offscreen, Warning 6 answered Yes by the bench) and with the engine
// alone, alternating, and prints the median wall time of each and their
// ratio window/engine: what the window's hand-off of the engine's messages
// costs a restore. Both start with the image evicted from the page cache.
//
//   build/bench/restore_bench [folder] [rounds]
//
// The folder (default: the system's temporary folder) holds the image and
// the disk's backing file. Needs root for the loop disk.
#include "CallEngineJob.h"
#include "Command.h"
#include "DragEdit.h"
#include "LoopDisk.h"
#include "MainFrm.h"
#include "PageCache.h"
#include "WindowBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

int32_t VORLIK_CALL NeverStop(uintptr_t, uintptr_t, uintptr_t) {
    return 0;
}

template <typename Restore> double Measure(const fs::path& image, Restore restore) {
    testsupport::EvictFromCache(image);
    const auto start = Clock::now();
    restore();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[]) {
    windowbench::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const windowbench::LoopBenchSetup setup = windowbench::ReadLoopBenchSetup("restore_bench");
    const fs::path& folder = setup.folder;
    const int rounds = setup.rounds;

    const fs::path image = folder / "restore_bench_image.img";
    const fs::path backing = folder / "restore_bench_disk.bin";
    windowbench::WritePattern(image);
    double windowMedian = 0, engineMedian = 0;
    {
        testsupport::LoopDisk disk(backing, windowbench::kSize, "");
        windowbench::YesToAll messages;
        TMainForm form(messages);
        // The engine alone checks nothing after writing: neither does the window here.
        form.findChild<QCheckBox*>("chkVerifyAfterWriting")->setChecked(false);
        form.show();
        form.btnDriveRefreshClick();
        const qsizetype index =
            form.DriveList().InternalNames.indexOf(QString::fromStdString(disk.Device()));
        if (index < 0)
            windowbench::Fail("the loop disk is not listed");
        auto* target = form.findChild<QComboBox*>("cmbRestoreDstDrives");
        target->setCurrentIndex(target->findText(form.DriveList().DisplayNames[index]));
        form.findChild<TDragEdit*>("txtRestoreSrcFile")
            ->setText(QString::fromStdString(image.string()));

        std::vector<double> windowTimes, engineTimes;
        for (int round = 0; round < rounds; ++round) {
            const double window = Measure(image, [&] { form.btnRestoreClick(); });
            if (!form.LogLines().last().endsWith("successfully!"))
                windowbench::Fail(
                    "the window's restore failed: " + messages.lastText.toStdString() + "\n" +
                    form.LogLines().join('\n').toStdString());
            const double engine = Measure(image, [&] {
                const std::u16string src = image.u16string();
                const std::u16string dst = fs::path(disk.Device()).u16string();
                const TOptionsStruct options{0};
                if (CallEngineJob(src.c_str(), &options, dst.c_str(), &NeverStop, 0) != 1)
                    windowbench::Fail("the engine's restore failed");
            });
            std::printf("round %d: window %.3f s, engine %.3f s\n", round + 1, window, engine);
            std::fflush(stdout);
            windowTimes.push_back(window);
            engineTimes.push_back(engine);
        }
        windowMedian = windowbench::Median(windowTimes);
        engineMedian = windowbench::Median(engineTimes);
    }
    fs::remove(image);
    fs::remove(backing);
    std::printf("1 GiB image onto a loop disk: median window %.3f s, engine %.3f s, "
                "ratio window/engine %.3f\n",
                windowMedian, engineMedian, windowMedian / engineMedian);
    return 0;
}
