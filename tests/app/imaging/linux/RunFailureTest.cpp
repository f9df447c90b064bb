// A run that breaks off is a failure, although the engine returns 1 once
// anything was written: a destination that fills up, a disk that stops
// answering, an output the engine refuses.
#include "../CloneWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "FaultyFile.h"
#include "LogText.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "SizeText.h"
#include "SmallTmpfs.h"
#include "TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace {

using testsupport::LoopDisk;

constexpr uint64_t kMiB = 1 << 20;

// Each test clones a 24 MiB loop disk that has no partition table, and `source` holds the name the
// source list shows for it.
class RunFailure : public LoopDiskWindow<CloneWindow> {
  protected:
    void SetUpDisks() override {
        AttachDisk(24 * kMiB, "");
        // Random bytes are written with conv=fsync, so all 24 MiB are on the device before the
        // window reads it.
        testsupport::MustRun("dd if=/dev/urandom of=" + testsupport::Quote(disk->Device()) +
                             " bs=1M count=24 status=none conv=fsync");
        // The list is refreshed first so that it holds the disk just attached.
        Click("btnSrcRefresh");
        source = apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), disk->Device());
    }

    QString source;
};

TEST_F(RunFailure, CloneOntoAFileSystemThatFillsUpFails) {
    // An 8 MB tmpfs cannot hold a 24 MiB image, so the engine runs out of space partway through
    // the copy.
    testsupport::SmallTmpfs small(m_dir / "small", "8m");
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString output = QString::fromStdString((m_dir / "small" / "disk.img").string());
    SetOutput(output);

    Click("btnRepair");

    const QString full = "Error 2: General error. Disk full while accessing " + output + ".";
    const QString failed = "Fail to clone '" + source + "'!";
    // Whatever the cut file holds goes into the note, formatted as the window formats sizes, so it
    // must be smaller than the source.
    const qint64 size = QFileInfo(output).size();
    ASSERT_LT(size, qint64{24 * kMiB});
    const QString incomplete = "The image file '" + output + "' is incomplete: it holds " +
                               FormatSize(size) + " of the source's 24.00 MB.";
    // Two error boxes appear: the engine's disk-full error first, then the failure and the
    // incomplete note joined by a newline.
    EXPECT_EQ(messages.Texts("error"), (QStringList{full, failed + "\n" + incomplete}));
    EXPECT_TRUE(messages.Texts("window").isEmpty()) << "a cut image was called a success";
    const QStringList log = form->LogLines();
    // The log gives the failure and the note as its last two lines, separately rather than joined
    // as in the box.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{failed, incomplete}));
}

// A disk whose medium goes away mid-clone fails the clone, where filling
// the rest of the image as unreadable sectors would call it a success.
TEST_F(RunFailure, ADiskThatStopsAnsweringFailsTheClone) {
    if (const std::string why = testsupport::FuseUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    // A slow unreadable stretch holds the clone while the medium goes.
    testsupport::FaultyFile backing(m_dir / "fuse", 16 * kMiB, {{4 * kMiB, 4 * kMiB + 64 * 512}},
                                    std::chrono::milliseconds(20));
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();
    // With direct I/O, reads of the loop device reach the backing file instead of the page cache,
    // so the kill below is felt at once.
    LoopDisk failing(backing.File(), "--direct-io=on");
    Click("btnSrcRefresh");
    const QString name =
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), failing.Device());
    SetOutput(QString::fromStdString((m_dir / "x.img").string()));
    // The thread waits for the first failed read, which shows that the clone is inside the
    // stretch, and only then kills the backing.
    std::thread pull([&] {
        while (backing.FailedReads() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        backing.Kill();
    });

    Click("btnRepair");
    pull.join();

    const QStringList shown = messages.Texts("error");
    ASSERT_EQ(shown.size(), 2) << shown.join('\n').toStdString();
    // Only the start is checked, because what follows "after" depends on when the kill landed.
    EXPECT_TRUE(shown[0].startsWith("Error 2: General error. The source " +
                                    QString::fromStdString(failing.Device()) +
                                    " disappeared after"))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("Fail to clone '" + name + "'!")) << shown[1].toStdString();
    EXPECT_TRUE(messages.Texts("window").isEmpty()) << "a vanished disk was called cloned";
}

TEST_F(RunFailure, FolderAsOutputIsRefusedByTheEngine) {
    // A directory sits where the image file should go.
    ASSERT_TRUE(QDir().mkpath(Path("taken.img")));
    SetOutput(Path("taken.img"));

    Click("btnRepair");

    EXPECT_TRUE(messages.Texts("confirm").isEmpty()); // a folder is no file to overwrite
    EXPECT_EQ(messages.Texts("error"),
              (QStringList{"Error 4: Cannot create the destination file. Access to " +
                               Path("taken.img") + " was denied.",
                           "Fail to clone '" + source + "'!"}));
    // The folder is still empty, so the engine wrote nothing into it.
    EXPECT_TRUE(QDir(Path("taken.img")).isEmpty());
}

} // namespace
