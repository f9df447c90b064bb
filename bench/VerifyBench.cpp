// Clones a 1 GiB loop disk through the main window (offscreen, questions
// answered Yes) with "Verify after writing" on and off, alternating, and
// prints the median wall time of each and their ratio on/off: what the
// check after writing costs a clone. Every run starts with the disk's
// backing file evicted from the page cache.
//
//   build/bench/verify_bench [folder] [rounds]
//
// The folder (default: the system's temporary folder) holds the disk's
// backing file and the image. Needs root for the loop disk.
#include "Command.h"
#include "LoopDisk.h"
#include "MainFrm.h"
#include "PageCache.h"
#include "WindowBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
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

int main(int argc, char* argv[]) {
    windowbench::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const windowbench::LoopBenchSetup setup = windowbench::ReadLoopBenchSetup("verify_bench");
    const fs::path& folder = setup.folder;
    const int rounds = setup.rounds;

    const fs::path backing = folder / "verify_bench_disk.bin";
    const fs::path image = folder / "verify_bench_image.img";
    windowbench::WritePattern(backing);
    double onMedian = 0, offMedian = 0;
    {
        testsupport::LoopDisk disk(backing, "");
        windowbench::YesToAll messages;
        TMainForm form(messages);
        form.findChild<QCheckBox*>("chkAutoUpdate")->setChecked(false);
        form.show();
        form.btnDriveRefreshClick();
        const qsizetype index =
            form.DriveList().InternalNames.indexOf(QString::fromStdString(disk.Device()));
        if (index < 0)
            windowbench::Fail("the loop disk is not listed");
        auto* source = form.findChild<QComboBox*>("cmbSrcDrives");
        source->setCurrentIndex(source->findText(form.DriveList().DisplayNames[index]));
        form.findChild<QLineEdit*>("txtDstFile")->setText(QString::fromStdString(image.string()));
        auto* verify = form.findChild<QCheckBox*>("chkVerifyAfterWriting");

        auto clone = [&](bool on) {
            verify->setChecked(on);
            fs::remove(image);
            testsupport::EvictFromCache(backing);
            const auto start = Clock::now();
            form.btnRepairClick();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const QStringList log = form.LogLines();
            const bool cloned = !log.filter("cloned to the image file successfully!").isEmpty();
            const bool checked = !log.filter("SHA-256 of the image: ").isEmpty();
            if (!cloned || checked != on)
                windowbench::Fail("the window's clone failed: " + messages.lastText.toStdString() +
                                  "\n" + log.join('\n').toStdString());
            return seconds;
        };
        std::vector<double> onTimes, offTimes;
        for (int round = 0; round < rounds; ++round) {
            const double on = clone(true);
            const double off = clone(false);
            std::printf("round %d: verify on %.3f s, off %.3f s\n", round + 1, on, off);
            std::fflush(stdout);
            onTimes.push_back(on);
            offTimes.push_back(off);
        }
        onMedian = windowbench::Median(onTimes);
        offMedian = windowbench::Median(offTimes);
    }
    fs::remove(image);
    fs::remove(fs::path(image.string() + ".sha256"));
    fs::remove(backing);
    std::printf("clone of a 1 GiB loop disk through the window: median verify on %.3f s, "
                "off %.3f s, ratio on/off %.3f\n",
                onMedian, offMedian, onMedian / offMedian);
    return 0;
}
