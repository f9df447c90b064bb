// Restore runs of the real main window onto loop disks the tests attach:
// the disk afterwards, its partition nodes, the log, the questions, a
// mounted target, a stop click, closing the window mid-run, an image
// larger than the disk and an image that cannot be read whole.
#include "../RestoreWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DiskIdentityText.h"
#include "DriveChoice.h"
#include "FaultyFile.h"
#include "LogText.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTextDocument>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Answer = MessageService::Answer;
using testsupport::LoopDisk;
using testsupport::MustRun;
using testsupport::Quote;

constexpr uint64_t kMiB = 1 << 20;
const QString kWarning6 =
    "Warning 6: All data on destination disk/drive will be overwritten! Are you sure?";

class RestoreRun : public LoopDiskWindow<RestoreWindow> {
  protected:
    // A disk image with a partition table of its own and random data in it.
    QString MakeImage(const char* name, uint64_t size, const std::string& layout) {
        const std::string path = (m_dir / name).string();
        MustRun("truncate -s " + std::to_string(size) + " " + Quote(path));
        MustRun("printf '%s' " + Quote(layout) + " | sfdisk -q " + Quote(path));
        MustRun("dd if=/dev/urandom of=" + Quote(path) + " bs=1M seek=1 count=" +
                std::to_string(size / kMiB - 1) + " conv=notrunc status=none");
        return QString::fromStdString(path);
    }

    // Attaches the target disk and chooses it on the page.
    QString ChooseTarget(uint64_t size, const std::string& layout) {
        disk = std::make_unique<LoopDisk>(m_dir / "target.img", size, layout);
        Click("btnRestoreDstRefresh");
        return apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Device());
    }

    std::string DeviceBytes(uint64_t count) {
        return MustRun("dd if=" + Quote(disk->Device()) +
                       " bs=1M count=" + std::to_string(count / kMiB) + " status=none | sha256sum");
    }
    std::string FileBytes(const QString& path) {
        return MustRun("sha256sum < " + Quote(path.toStdString()));
    }
};

TEST_F(RestoreRun, WritesTheImageOntoAWholeDiskAndItsNewPartitions) {
    const QString image = MakeImage("two.img", 24 * kMiB, "label: dos\n,4M,L\n,12M,L\n");
    const QString target = ChooseTarget(32 * kMiB, "label: dos\n,20M,L\n");
    ASSERT_EQ(disk->PartitionNumbers(), std::vector<int>{1});
    SetImage(image);

    Click("btnRestore");

    EXPECT_EQ(messages.Texts("confirm"), QStringList{kWarning6});
    EXPECT_EQ(DeviceBytes(24 * kMiB), FileBytes(image));
    EXPECT_EQ(disk->PartitionNumbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(disk->PartitionSize(2), 12 * kMiB);
    const QString success =
        "24.00 MB in image file '" + image + "' have been restored to the disk/drive successfully!";
    const QString sha =
        "SHA-256 of the image: " + QString::fromStdString(FileBytes(image)).left(64);
    const QStringList log = form->LogLines();
    ASSERT_EQ(log.size(), 13) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(0, 7),
              (QStringList{"Start restore process ...", kSeparatorLine,
                           "Source image file: '" + image + "'; Total size: 25,165,824 bytes",
                           "Restore to drive or disk: '" + target + "'",
                           TargetIdentityText(QString::fromStdString(disk->Device())),
                           kSeparatorLine, kSeparatorLine}));
    EXPECT_TRUE(
        QRegularExpression("^Consumed time: 0 day\\(s\\) 0 hour\\(s\\) 0 minute\\(s\\) \\d+ "
                           "second\\(s\\) \\d+ millisecond\\(s\\)\\.$")
            .match(log[7])
            .hasMatch())
        << log[7].toStdString();
    EXPECT_EQ(log.mid(8), (QStringList{kSeparatorLine, "Restore process completes.", kSeparatorLine,
                                       success, sha}));
    EXPECT_EQ(messages.Texts("window"), QStringList{success + "<BR>" + sha});
    EXPECT_TRUE(messages.Texts("information").isEmpty());
    // The check after the copy is the last pass the panel shows.
    EXPECT_TRUE(Child<QLabel>("labCurStatInfo")->text().startsWith("24.00 MB verified. Speed: "))
        << Child<QLabel>("labCurStatInfo")->text().toStdString();
    EXPECT_TRUE(Child<QLabel>("labCurStatInfo")->text().endsWith("/min."));
    EXPECT_EQ(Child<QProgressBar>("Gauge")->value(), 100);
    EXPECT_EQ(Child<QPushButton>("btnRestore")->text(), "&Start Restore");

    // The log is shared: the Clone page shows the restore's.
    Click("btnRepairTab");
    EXPECT_TRUE(Child<QWidget>("txtRepairLog")->isVisible());
    EXPECT_EQ(form->LogLines().last(), sha);
}

struct DeclineCase {
    const char* name;
    Answer answer; // Cancel: the question was closed without a choice
    friend void PrintTo(const DeclineCase& c, std::ostream* out) { *out << c.name; }
};

class DeclinedOverwrite : public RestoreRun, public ::testing::WithParamInterface<DeclineCase> {};

// Nothing happened, so nothing failed: the log says only that the restore
// was declined and nothing written, and no failure box is shown.
TEST_P(DeclinedOverwrite, WritesNothingAndSaysSo) {
    const QString image = MakeImage("one.img", 8 * kMiB, "label: dos\n,4M,L\n");
    const QString target = ChooseTarget(16 * kMiB, "label: dos\n,12M,L\n");
    const std::string before = DeviceBytes(16 * kMiB);
    SetImage(image);
    messages.answers = {GetParam().answer};

    Click("btnRestore");

    EXPECT_EQ(messages.Texts("confirm"), QStringList{kWarning6});
    EXPECT_TRUE(messages.Texts("information").isEmpty())
        << messages.Texts("information").join('\n').toStdString();
    EXPECT_TRUE(messages.Texts("window").isEmpty());
    EXPECT_EQ(DeviceBytes(16 * kMiB), before);
    EXPECT_EQ(form->LogLines(),
              QStringList{"Abort restoring onto '" + target + "': nothing was written."});
    EXPECT_EQ(Child<QPushButton>("btnRestore")->text(), "&Start Restore");
}

INSTANTIATE_TEST_SUITE_P(Answers, DeclinedOverwrite,
                         ::testing::Values(DeclineCase{"No", Answer::No},
                                           DeclineCase{"ClosedWithoutChoice", Answer::Cancel}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A target in use is refused with its reason before Warning 6 is asked,
// as tolvane-cli refuses it; the page stays as it was.
TEST_F(RestoreRun, MountedPartitionOnTheTargetIsRefusedBeforeTheQuestion) {
    const QString image = MakeImage("one.img", 8 * kMiB, "label: dos\n,4M,L\n");
    const QString target = ChooseTarget(16 * kMiB, "label: dos\n,12M,L\n");
    const std::filesystem::path mountPoint = disk->MountExt4(1, m_dir / "mnt");
    // The table and the gap before the partition: a write would change them.
    const std::string before = DeviceBytes(1 * kMiB);
    SetImage(image);
    const PageState idle = State();

    Click("btnRestore");

    EXPECT_TRUE(messages.Texts("confirm").isEmpty()) << "Warning 6 was asked";
    EXPECT_EQ(messages.Texts("error"),
              QStringList{"'" + target +
                          "' is in use: " + QString::fromStdString(disk->Partition(1)) +
                          " is mounted on " + QString::fromStdString(mountPoint.string()) +
                          ". Unmount it before restoring onto it."});
    EXPECT_TRUE(messages.Texts("information").isEmpty());
    EXPECT_EQ(State(), idle);
    EXPECT_EQ(DeviceBytes(1 * kMiB), before);
    EXPECT_FALSE(testsupport::CanOpenExclusively(disk->Device())) << "still mounted";
}

TEST_F(RestoreRun, DiskHeldByAnotherProgramIsRefusedBeforeTheQuestion) {
    const QString image = MakeImage("one.img", 8 * kMiB, "label: dos\n,4M,L\n");
    const QString target = ChooseTarget(16 * kMiB, "");
    const int holder = ::open(disk->Device().c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    SetImage(image);
    const PageState idle = State();

    Click("btnRestore");
    ::close(holder);

    EXPECT_TRUE(messages.Texts("confirm").isEmpty()) << "Warning 6 was asked";
    EXPECT_EQ(messages.Texts("error"),
              QStringList{"'" + target + "' is in use: another program holds " +
                          QString::fromStdString(disk->Device()) +
                          ". Close that program before restoring onto it."});
    EXPECT_EQ(State(), idle);
}

TEST_F(RestoreRun, StopClickEndsTheRunAsTheUsers) {
    const QString image = MakeImage("big.img", 64 * kMiB, "label: dos\n,32M,L\n");
    const QString target = ChooseTarget(64 * kMiB, "");
    SetImage(image);
    auto* stop = Child<QPushButton>("btnRestore");
    QObject::connect(Child<QProgressBar>("Gauge"), &QProgressBar::valueChanged, stop,
                     [&](int value) {
                         if (value > 0 && value < 100 && stop->text() == "&Stop Restore")
                             QTest::mouseClick(stop, Qt::LeftButton);
                     });

    Click("btnRestore");

    // The disk is neither the image nor what it was: which part is which.
    const QRegularExpression leftover("^'" + QRegularExpression::escape(target) +
                                      "' holds the image's first \\d+\\.\\d\\d [KM]B; the rest "
                                      "is its earlier contents\\.$");
    const QStringList shown = messages.Texts("information");
    ASSERT_EQ(shown.size(), 1);
    const QStringList lines = shown.first().split('\n');
    ASSERT_EQ(lines.size(), 2) << shown.first().toStdString();
    EXPECT_EQ(lines[0], "User aborts the restore process");
    EXPECT_TRUE(leftover.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(form->LogLines().mid(form->LogLines().size() - 2), lines);
    EXPECT_TRUE(messages.Texts("window").isEmpty());
    // The bar and its line stay where the copy stopped.
    EXPECT_LT(Child<QProgressBar>("Gauge")->value(), 100);
    EXPECT_FALSE(Child<QLabel>("labProgress")->text().startsWith("100%"))
        << Child<QLabel>("labProgress")->text().toStdString();
    EXPECT_EQ(stop->text(), "&Start Restore");
    EXPECT_TRUE(Child<QWidget>("txtRestoreSrcFile")->isEnabled());
    // The count is what the disk received, not the engine's total of a
    // finished job (none after a stop).
    const QString count = Child<QLabel>("labCurStatInfo")->text();
    EXPECT_FALSE(count.startsWith("0.00 KB")) << count.toStdString();
    EXPECT_TRUE(count.contains(" MB restored.")) << count.toStdString();
}

// The Clone page's start button is no stop button for a restore: it is
// disabled, and clicking it changes nothing.
TEST_F(RestoreRun, CloneStartButtonCannotStopARestore) {
    const QString image = MakeImage("big.img", 64 * kMiB, "label: dos\n,32M,L\n");
    const QString target = ChooseTarget(64 * kMiB, "");
    SetImage(image);
    auto* cloneStart = Child<QPushButton>("btnRepair");
    bool clicked = false;
    bool enabledDuringRun = true;
    QObject::connect(Child<QProgressBar>("Gauge"), &QProgressBar::valueChanged, form.get(),
                     [&](int value) {
                         if (value > 0 && value < 100 && !clicked) {
                             clicked = true;
                             Click("btnRepairTab");
                             enabledDuringRun = cloneStart->isEnabled();
                             QTest::mouseClick(cloneStart, Qt::LeftButton);
                             QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
                         }
                     });

    Click("btnRestore");

    EXPECT_TRUE(clicked);
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_TRUE(messages.Texts("information").isEmpty())
        << messages.Texts("information").join('\n').toStdString();
    EXPECT_EQ(messages.Texts("window").size(), 1);
    EXPECT_EQ(DeviceBytes(64 * kMiB), FileBytes(image));
    EXPECT_TRUE(cloneStart->isEnabled());
    EXPECT_EQ(cloneStart->text(), "&Start Cloning");
}

// A file dropped on the source field during the run is not what was
// restored: the success text names the image the run started with.
TEST_F(RestoreRun, SuccessNamesTheImageTheRunStartedWith) {
    const QString image = MakeImage("big.img", 32 * kMiB, "label: dos\n,16M,L\n");
    ChooseTarget(32 * kMiB, "");
    SetImage(image);
    const QString dropped = QString::fromStdString((m_dir / "dropped.img").string());
    WriteFile(dropped, "not restored");
    Child<QCheckBox>("chkVerifyAfterWriting")->setChecked(false); // the name alone matters here
    auto* field = Child<TDragEdit>("txtRestoreSrcFile");
    bool droppedOnce = false;
    QObject::connect(Child<QProgressBar>("Gauge"), &QProgressBar::valueChanged, form.get(),
                     [&](int value) {
                         if (value > 0 && value < 100 && !droppedOnce) {
                             droppedOnce = true;
                             emit field->OnDropFile(field, dropped);
                         }
                     });

    Click("btnRestore");

    ASSERT_TRUE(droppedOnce);
    const QString success =
        "32.00 MB in image file '" + image + "' have been restored to the disk/drive successfully!";
    EXPECT_EQ(messages.Texts("window"), QStringList{success});
    EXPECT_EQ(form->LogLines().last(), success);
}

// A path is text, never markup: the result window shows it as written,
// makes no link of it, and the log keeps it whole.
TEST_F(RestoreRun, ImagePathWithMarkupIsShownAndLoggedAsText) {
    const QString image = MakeImage("plain.img", 8 * kMiB, "label: dos\n,4M,L\n");
    ChooseTarget(8 * kMiB, "");
    Child<QCheckBox>("chkVerifyAfterWriting")->setChecked(false); // the name alone matters here
    for (const QString& name :
         {QString("<b>x</b>&.img"), QString("<a href=https:evil.example>click me<.img")}) {
        // "</b>" holds a path delimiter: the first name lies in a folder "<b>x<".
        const QString odd = QString::fromStdString(m_dir.Path().string()) + "/" + name;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(odd).absolutePath()));
        ASSERT_TRUE(QFile::copy(image, odd)) << name.toStdString();
        SetImage(odd);
        messages.shown.clear();

        Click("btnRestore");

        const QString success = "8.00 MB in image file '" + odd +
                                "' have been restored to the disk/drive successfully!";
        const QStringList shown = messages.Texts("window");
        ASSERT_EQ(shown.size(), 1) << name.toStdString();
        QTextDocument rendered;
        rendered.setHtml(shown[0]);
        EXPECT_EQ(rendered.toPlainText(), success) << name.toStdString();
        EXPECT_FALSE(shown[0].contains("<a ", Qt::CaseInsensitive)) << shown[0].toStdString();
        EXPECT_EQ(form->LogLines().last(), success);
    }
}

// A disk smaller than the image would be overwritten whole before the
// restore failed: it is refused before the question, with both sizes.
TEST_F(RestoreRun, ImageLargerThanTheDiskIsRefusedBeforeTheQuestion) {
    const QString image = MakeImage("large.img", 24 * kMiB, "label: dos\n,20M,L\n");
    const QString target = ChooseTarget(16 * kMiB, "");
    const std::string before = DeviceBytes(16 * kMiB);
    SetImage(image);
    const PageState idle = State();

    Click("btnRestore");

    EXPECT_TRUE(messages.Texts("confirm").isEmpty()) << "Warning 6 was asked";
    const QLocale locale;
    EXPECT_EQ(messages.Texts("error"),
              QStringList{"'" + target + "' is too small for this image: the image file holds " +
                          locale.toString(qulonglong{24 * kMiB}) +
                          " bytes (24.00 MB), the drive or disk " +
                          locale.toString(qulonglong{16 * kMiB}) +
                          " bytes (16.00 MB). Nothing was written."});
    EXPECT_EQ(State(), idle);
    EXPECT_EQ(DeviceBytes(16 * kMiB), before);
}

// Filler written onto the disk where the image could not be read is no
// restored image: the run fails and says how many sectors it could not read.
TEST_F(RestoreRun, ImageWithUnreadableSectorsFails) {
    if (const std::string why = testsupport::FuseUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::FaultyFile image(m_dir / "fuse", 4 * kMiB, {{kMiB, kMiB + 1024}});
    if (!image.Failure().empty())
        GTEST_SKIP() << image.Failure();
    const QString target = ChooseTarget(8 * kMiB, "");
    SetImage(QString::fromStdString(image.File().string()));

    Click("btnRestore");

    const QString failed = "Fail to restore image data to '" + target + "'!\n" +
                           "2 sector(s) of the image file could not be read: the drive or disk "
                           "holds filler bytes there, not the image's data.\n'" +
                           target +
                           "' holds the image's first 4.00 MB; the rest is its earlier contents.";
    EXPECT_EQ(messages.Texts("error"), QStringList{failed});
    EXPECT_TRUE(messages.Texts("window").isEmpty()) << "filler was called a restored image";
    const QStringList log = form->LogLines();
    EXPECT_EQ(log.mid(log.size() - 3), failed.split('\n'));
    EXPECT_TRUE(Child<QLabel>("labCurStatInfo")->text().startsWith("4.00 MB restored"))
        << Child<QLabel>("labCurStatInfo")->text().toStdString();
}

} // namespace
