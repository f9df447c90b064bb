// Clone runs of the real main window on loop devices the tests attach:
// the image, the log, the displays, a stop click, an engine failure, the
// refusal of an output on its own source or on a device, and closing the
// window during a run.
#include "../CloneWindowFixture.h"
#include "FileLock.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "LogText.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "SizeText.h"
#include "SpecUtils.h"
#include "TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Answer = MessageService::Answer;
using testsupport::LoopDisk;
using testsupport::MustRun;
using testsupport::Quote;

constexpr uint64_t kMiB = 1 << 20;
const std::string kLayout = "label: dos\n,8M,L\n,48M,L\n";
const QString kUsedOnlyOff =
    "Only the used areas of known file systems: off; every byte is copied.";

class CloneRun : public LoopDiskWindow<CloneWindow> {
  protected:
    void SetUpDisks() override { AttachDisk(64 * kMiB, kLayout).FillPartitions(); }

    // Picks the list entry of a device in the source drop-down.
    // By the window's own list: other tests attach and detach disks
    // meanwhile, so a second enumeration may number the disks differently.
    QString ChooseSource(const std::string& device) {
        Click("btnSrcRefresh");
        return apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), device);
    }

    static QString Sha256Of(const QString& file) {
        return QString::fromStdString(MustRun("sha256sum < " + Quote(file.toStdString()))).left(64);
    }

    static bool ImageEquals(const QString& image, const std::string& device) {
        return testsupport::SameContent(device, image.toStdString());
    }

    static uint64_t Allocated(const QString& file) {
        struct stat st {};
        return ::stat(file.toLocal8Bit().constData(), &st) == 0
                   ? static_cast<uint64_t>(st.st_blocks) * 512
                   : UINT64_MAX;
    }
    // The log line on the space an image takes, from the file system's own count.
    static QString SpaceLine(const QString& image) {
        return "The image file '" + image + "' holds " + FormatSize(QFileInfo(image).size()) +
               " and uses " + FormatSize(static_cast<int64_t>(Allocated(image))) + " on disk.";
    }
};

TEST_F(CloneRun, ClonesAPartitionIntoAnImage) {
    const QString source = ChooseSource(disk->Partition(1));
    const QString output = Path("part1.img");
    SetOutput(output);

    Click("btnRepair");

    EXPECT_TRUE(ImageEquals(output, disk->Partition(1)));
    const QStringList log = form->LogLines();
    ASSERT_EQ(log.size(), 15) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(0, 7),
              (QStringList{"Start cloning process ...", kSeparatorLine,
                           "Drive or disk to be cloned: '" + GetBareDisplayName(source) +
                               "'; Total size: 8,388,608 bytes",
                           "Output image file as: '" + output + "'", kUsedOnlyOff, kSeparatorLine,
                           kSeparatorLine}));
    EXPECT_TRUE(
        QRegularExpression("^Consumed time: 0 day\\(s\\) 0 hour\\(s\\) 0 minute\\(s\\) \\d+ "
                           "second\\(s\\) \\d+ millisecond\\(s\\)\\.$")
            .match(log[7])
            .hasMatch())
        << log[7].toStdString();
    EXPECT_EQ(log.mid(8),
              (QStringList{kSeparatorLine, "Cloning process completes.", kSeparatorLine,
                           "8.00 MB in drive/disk '" + source +
                               "' have been cloned to the image file successfully!",
                           "0 bad source sectors encountered.",
                           "SHA-256 of the image: " + Sha256Of(output), SpaceLine(output)}));
    EXPECT_EQ(messages.Texts("window"),
              QStringList{"8.00 MB in drive/disk '" + source +
                          "' have been cloned to the image file successfully!<BR>0 bad source "
                          "sectors encountered.<BR>SHA-256 of the image: " +
                          Sha256Of(output)});
    EXPECT_EQ(Child<QProgressBar>("Gauge")->value(), 100);
    // The check after the copy is the last pass the panel shows.
    EXPECT_EQ(Child<QLabel>("labProgress")->text(), "Verifying ... 100%");
    EXPECT_TRUE(Child<QLabel>("labCurStatInfo")->text().startsWith("8.00 MB verified. Speed: "));
    EXPECT_EQ(Child<QPushButton>("btnRepair")->text(), "&Start Cloning");
    EXPECT_TRUE(Child<QComboBox>("cmbSrcDrives")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("btnRepairFiles")->isEnabled());
}

// With the option, the log states it and says for each partition what was
// read: its file system's free space is left out, a partition without one
// is copied whole.
TEST_F(CloneRun, OnlyTheUsedAreasAreReadAndEachPartitionIsLogged) {
    MustRun("mkfs.ext4 -q -F -E nodiscard " + Quote(disk->Partition(2)));
    ChooseSource(disk->Device());
    const QString output = Path("used.img");
    SetOutput(output);
    Child<QCheckBox>("chkUsedAreasOnly")->setChecked(true);

    Click("btnRepair");

    const QStringList log = form->LogLines();
    EXPECT_EQ(log.value(4), "Only the used areas of known file systems: on; what they leave unused "
                            "is not read and is zeros in the image.")
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("Partition 1 (8.00 MB): copied whole: no file system was recognised."))
        << log.join('\n').toStdString();
    EXPECT_GE(log.indexOf(QRegularExpression(
                  R"(Partition 2 \(ext4, 48\.00 MB\): \d+\.\d\d MB used, \d+\.\d\d MB skipped\.)")),
              0)
        << log.join('\n').toStdString();
    EXPECT_EQ(messages.Texts("error"), QStringList());
    // The image's ext4 (the second partition starts at 9 MiB) checks clean.
    const std::string part = Path("part2.img").toStdString();
    MustRun("dd if=" + Quote(output.toStdString()) + " of=" + Quote(part) +
            " bs=1M skip=9 count=48 status=none");
    EXPECT_EQ(testsupport::RunCommand("e2fsck -fn " + Quote(part)).exitCode, 0);
    EXPECT_LT(Allocated(output), 24 * kMiB);
}

// The disk's empty areas become holes in the image: it reads back the
// same, and takes on its file system about what its partitions hold.
TEST_F(CloneRun, ClonesAWholeDiskLeavingItsEmptyAreasAsHoles) {
    MustRun("dd if=/dev/zero of=" + Quote(disk->Partition(2)) +
            " bs=1M status=none conv=fsync 2>/dev/null || true");
    ChooseSource(disk->Device());
    const QString output = Path("whole.img");
    SetOutput(output);

    Click("btnRepair");

    EXPECT_TRUE(ImageEquals(output, disk->Device()));
    EXPECT_EQ(form->LogLines().last(), SpaceLine(output));
    EXPECT_TRUE(form->LogLines().last().contains("holds 64.00 MB and uses "));
    EXPECT_LT(Allocated(output), 10 * kMiB);
}

TEST_F(CloneRun, StopClickEndsTheRunAsAborted) {
    ChooseSource(disk->Partition(2));
    SetOutput(Path("part2.img"));
    auto* stop = Child<QPushButton>("btnRepair");
    QObject::connect(Child<QProgressBar>("Gauge"), &QProgressBar::valueChanged, stop,
                     [&](int value) {
                         if (value > 0 && value < 100 && stop->text() == "&Stop Cloning")
                             QTest::mouseClick(stop, Qt::LeftButton);
                     });

    Click("btnRepair");

    // The partial image stays (on a failing disk it is worth having), and
    // the box and the log's end say what it is.
    const qint64 size = QFileInfo(Path("part2.img")).size();
    ASSERT_GT(size, 0);
    ASSERT_LT(size, qint64{48 * kMiB});
    const QString incomplete = "The image file '" + Path("part2.img") +
                               "' is incomplete: it holds " + FormatSize(size) +
                               " of the source's 48.00 MB.";
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"User aborts the cloning process.\n" + incomplete});
    EXPECT_EQ(form->LogLines().mid(form->LogLines().size() - 2),
              (QStringList{"User aborts the cloning process.", incomplete}));
    // The count is what the image received, not the total of a finished job.
    const QString count = Child<QLabel>("labCurStatInfo")->text();
    EXPECT_FALSE(count.startsWith("0.00 KB")) << count.toStdString();
    EXPECT_EQ(stop->text(), "&Start Cloning");
    EXPECT_TRUE(Child<QLineEdit>("txtDstFile")->isEnabled());
}

TEST_F(CloneRun, EngineFailureIsLoggedShownAndReported) {
    const QString source = ChooseSource(disk->Partition(1));
    QDir().mkpath(Path("taken.img")); // a folder where the image should go
    SetOutput(Path("taken.img"));

    Click("btnRepair");

    const QString failure = "Error 4: Cannot create the destination file. Access to " +
                            Path("taken.img") + " was denied.";
    EXPECT_EQ(messages.Texts("error"), (QStringList{failure, "Fail to clone '" + source + "'!"}));
    const QStringList log = form->LogLines();
    EXPECT_EQ(log.mid(6, 3), (QStringList{kSeparatorLine, failure, kSeparatorLine}));
    EXPECT_EQ(log.last(), "Fail to clone '" + source + "'!");
}

struct OnSourceCase {
    const char* name;
    bool wholeDisk;
    friend void PrintTo(const OnSourceCase& c, std::ostream* out) { *out << c.name; }
};

class OutputOnSource : public CloneRun, public ::testing::WithParamInterface<OnSourceCase> {};

TEST_P(OutputOnSource, IsRefusedBeforeAnyJobStarts) {
    const auto mountPoint = disk->MountExt4(2, m_dir / "mnt");
    ChooseSource(GetParam().wholeDisk ? disk->Device() : disk->Partition(2));
    const QString output = QString::fromStdString((mountPoint / "image.img").string());
    SetOutput(output);

    Click("btnRepair");

    const QString refusal = "Error 1: Destination file 'image.img' cannot be outputted to the "
                            "source disk/drive, you must output it to another disk/drive!";
    ASSERT_EQ(messages.Texts("error").size(), 2);
    EXPECT_EQ(messages.Texts("error").first(), refusal);
    EXPECT_EQ(form->LogLines().mid(6, 3), (QStringList{kSeparatorLine, refusal, kSeparatorLine}));
    EXPECT_TRUE(messages.Texts("error").last().startsWith("Fail to clone '"));
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(Child<QLabel>("labCurStatInfo")->text().isEmpty()); // no job ran
}

INSTANTIATE_TEST_SUITE_P(Sources, OutputOnSource,
                         ::testing::Values(OnSourceCase{"Partition", false},
                                           OnSourceCase{"WholeDisk", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// An output that names a drive or disk is refused before any question, and
// the device keeps every byte.
struct DeviceOutputCase {
    const char* name;
    bool throughLink;
    friend void PrintTo(const DeviceOutputCase& c, std::ostream* out) { *out << c.name; }
};

class DeviceOutput : public CloneRun, public ::testing::WithParamInterface<DeviceOutputCase> {};

TEST_P(DeviceOutput, IsRefusedBeforeAnyQuestion) {
    ChooseSource(disk->Partition(1));
    const auto before = m_dir / "before.img";
    std::filesystem::copy_file(disk->BackingFile(), before);
    QString output = QString::fromStdString(disk->Device());
    if (GetParam().throughLink) {
        output = Path("disk-link");
        ASSERT_TRUE(QFile::link(QString::fromStdString(disk->Device()), output));
    }
    SetOutput(output);

    Click("btnRepair");

    const QString refusal = "'" + QFileInfo(output).fileName() +
                            "' is a drive or disk, not an image file. Use Restore to write an "
                            "image onto a drive or disk.";
    EXPECT_EQ(messages.Texts("error"), QStringList{refusal});
    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    const QStringList log = form->LogLines();
    ASSERT_EQ(log.size(), 10) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(6, 3), (QStringList{kSeparatorLine, refusal, kSeparatorLine}));
    EXPECT_TRUE(log[9].startsWith("Abort cloning '")) << log[9].toStdString();
    EXPECT_TRUE(Child<QLabel>("labCurStatInfo")->text().isEmpty()); // no job ran
    EXPECT_TRUE(testsupport::SameContent(before, disk->BackingFile()));
    EXPECT_TRUE(testsupport::CanOpenExclusively(disk->Device()));
}

INSTANTIATE_TEST_SUITE_P(Outputs, DeviceOutput,
                         ::testing::Values(DeviceOutputCase{"Node", false},
                                           DeviceOutputCase{"Link", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Rights lost between choosing the disk and starting (here: the window's
// effective user is "nobody" for the click): the run is refused with the
// reason before the overwrite question, and the existing image keeps its
// bytes.
TEST_F(CloneRun, ASourceThatCannotBeReadIsRefusedBeforeAnyQuestion) {
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const QString source = ChooseSource(disk->Partition(1));
    const QString output = Path("existing.img");
    {
        QFile existing(output);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("earlier image");
    }
    SetOutput(output);

    {
        ASSERT_EQ(::seteuid(nobody->pw_uid), 0);
        const std::unique_ptr<void, void (*)(void*)> asRootAgain(
            this, [](void*) { EXPECT_EQ(::seteuid(0), 0); });
        Click("btnRepair");
    }

    const QString refusal =
        "'" + source +
        "' cannot be opened for reading: " + QString::fromStdString(disk->Partition(1)) +
        " needs administrator rights.\nTolvane is running without administrator rights: drives "
        "and disks cannot be listed or opened. Start Tolvane as administrator to clone or "
        "restore them.";
    EXPECT_EQ(messages.Texts("error"), QStringList{refusal});
    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    EXPECT_TRUE(form->LogLines().last().startsWith("Abort cloning '"));
    EXPECT_TRUE(Child<QLabel>("labCurStatInfo")->text().isEmpty()); // no job ran
    QFile existing(output);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "earlier image");
}

// A character device takes an image as a file does.
TEST_F(CloneRun, DevNullAsTheOutputStillWorks) {
    const QString source = ChooseSource(disk->Partition(1));
    SetOutput("/dev/null");

    Click("btnRepair");

    EXPECT_TRUE(messages.Texts("error").isEmpty());
    // Nothing can be read back from it: the check says so instead of failing.
    EXPECT_EQ(messages.Texts("window"),
              QStringList{"8.00 MB in drive/disk '" + source +
                          "' have been cloned to the image file successfully!<BR>0 bad source "
                          "sectors encountered.<BR>Verification skipped: '/dev/null' cannot be "
                          "read back."});
}

// Closing the window during a run: the question, and what each answer does.
class CloseDuringRun : public CloneRun {
  protected:
    // Asks the window to close once, while the copy is under way.
    void CloseMidRun(std::function<void()> close) {
        QObject::connect(Child<QProgressBar>("Gauge"), &QProgressBar::valueChanged, form.get(),
                         [this, close](int value) {
                             if (value > 0 && value < 100 && !m_closeAsked) {
                                 m_closeAsked = true;
                                 close();
                             }
                         });
    }

    // Waits for the window to go, then sees at once whether the source and
    // the image are free.
    void WaitForTheEnd(const QString& image) {
        m_ended = QTest::qWaitFor([this] { return !form->isVisible(); }, 10000);
        m_sourceFree = testsupport::CanOpenExclusively(disk->Partition(2));
        m_imageFree = CanLockExclusively(image);
    }

    const QString kQuestion = "A run is in progress. Stop it and close Tolvane?";
    bool m_closeAsked = false;
    bool m_ended = false;
    bool m_sourceFree = false;
    bool m_imageFree = false;
};

TEST_F(CloseDuringRun, AnsweredNoLetsTheRunFinish) {
    ChooseSource(disk->Partition(2));
    const QString output = Path("part2.img");
    SetOutput(output);
    messages.answers = {Answer::No};
    CloseMidRun([this] { EXPECT_FALSE(form->close()); });

    Click("btnRepair");

    EXPECT_TRUE(m_closeAsked);
    EXPECT_EQ(messages.Texts("confirm"), QStringList{kQuestion});
    EXPECT_TRUE(ImageEquals(output, disk->Partition(2)));
    EXPECT_TRUE(form->LogLines().contains("0 bad source sectors encountered."));
    EXPECT_EQ(form->LogLines().last(), SpaceLine(output));
    QTest::qWait(200);
    EXPECT_TRUE(form->isVisible());
}

// The program quitting (as at the end of a session) stops the run without a question.
TEST_F(CloseDuringRun, QuittingStopsTheRunWithoutAsking) {
    ChooseSource(disk->Partition(2));
    const QString output = Path("part2.img");
    SetOutput(output);
    CloseMidRun([] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });

    Click("btnRepair");
    WaitForTheEnd(output);

    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    const QStringList log = form->LogLines();
    EXPECT_TRUE(log.contains("User aborts the cloning process."));
    EXPECT_TRUE(log.last().startsWith("The image file '" + output + "' is incomplete: "))
        << log.last().toStdString();
    EXPECT_TRUE(m_ended);
    EXPECT_TRUE(m_sourceFree);
    EXPECT_TRUE(m_imageFree);
}

} // namespace
