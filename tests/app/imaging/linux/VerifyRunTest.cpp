// The check after writing, in the real main window on loop disks the tests
// attach: Clone, Restore and Batch entries with it on and off, the SHA-256
// in the log against sha256sum's, the checksum files, a destination changed
// between the copy and the check, one that cannot be read, a stop during
// the check, and a clone of a failing disk that skips it.
#include "../CloneWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "FaultyFile.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "TempDir.h"
#include "VerifyTestHook.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTreeWidget>

#include <fstream>
#include <functional>

namespace {

using testsupport::LoopDisk;
using testsupport::MustRun;
using testsupport::Quote;

constexpr uint64_t kMiB = 1 << 20;
// The sfdisk script gives a dos label and two 6 MiB Linux partitions; on the 16 MiB disk this
// leaves room before and after them.
const std::string kLayout = "label: dos\n,6M,L\n,6M,L\n";
// This prefix marks the digest line; lines for compressed images begin differently and so escape
// ShaLines.
const QString kShaLine = "SHA-256 of the image: ";

// sha256sum prints 64 hex digits followed by the name "-"; left(64) keeps the digest alone.
QString Sha256Of(const QString& path) {
    return QString::fromStdString(MustRun("sha256sum < " + Quote(path.toStdString()))).left(64);
}

// The byte at `offset` is replaced by its bitwise complement, which always differs from it, so the
// file differs at exactly that offset.
void FlipByte(const QString& path, uint64_t offset) {
    std::fstream io(path.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
    // Reading with get() moves the position, so the stream seeks again before put() writes the
    // same byte.
    io.seekg(static_cast<std::streamoff>(offset));
    const char old = static_cast<char>(io.get());
    io.seekp(static_cast<std::streamoff>(offset));
    io.put(static_cast<char>(~old));
}

// Starts each test with the check on, as a first start has it, and a disk
// of two partitions of random bytes.
class VerifyRun : public LoopDiskWindow<CloneWindow> {
  protected:
    // The partitions are filled before the refresh, so the lists show them when the tests choose a
    // source.
    void SetUpDisks() override {
        AttachDisk(16 * kMiB, kLayout).FillPartitions();
        form->btnDriveRefreshClick();
    }
    // The hook is cleared so a changing or stopping hook never reaches a later test's check.
    void TearDown() override { verify_test_hook::Set(nullptr); }

    void SetVerify(bool on) { Child<QCheckBox>("chkVerifyAfterWriting")->setChecked(on); }
    QString ChooseSource(int partition) {
        return apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"),
                                    disk->Partition(partition));
    }
    // Only lines that begin with kShaLine count; for a compressed image the digest lines read
    // "SHA-256 of the image's ..." and are not matched.
    QStringList ShaLines() const {
        return form->LogLines().filter(QRegularExpression("^" + kShaLine));
    }
    QString Dir(const QString& relative) const {
        return QString::fromStdString((m_dir / relative.toStdString()).string());
    }
    // A batch of both partitions into row1.img and row2.img.
    void RunTwoRows() {
        // Entries go onto the Batch Clone page, one per partition, named as the source list names
        // them.
        Click("btnBatchRepairTab");
        for (int partition : {1, 2})
            form->AddBatchEntry(apptest::DisplayNameOf(*form, disk->Partition(partition)),
                                Dir(QString("row%1.img").arg(partition)));
        Click("btnRepairFiles");
    }
    // Column 2 of each row holds its status, in row order.
    QStringList Statuses() const {
        auto* list = Child<QTreeWidget>("FileList");
        QStringList statuses;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            statuses << list->topLevelItem(row)->text(2);
        return statuses;
    }
};

// The parameter says whether the check is on.
class CloneVerify : public VerifyRun, public ::testing::WithParamInterface<bool> {};

TEST_P(CloneVerify, LogsTheImagesSha256AndLeavesAChecksumFileThatSha256sumAccepts) {
    const bool on = GetParam();
    SetVerify(on);
    const QString source = ChooseSource(1);
    const QString image = Dir("images/part1.img");
    SetOutput(image);

    Click("btnRepair");

    // The digest is taken from the image as it lies on disk after the run.
    const QString sha = Sha256Of(image);
    const QStringList log = form->LogLines();
    const QString success =
        "6.00 MB in drive/disk '" + source + "' have been cloned to the image file successfully!";
    // The success line must exist and have lines before it, so `at` must be greater than 0.
    const qsizetype at = log.indexOf(success);
    ASSERT_GT(at, 0) << log.join('\n');
    // The result's lines; only the note on the image's space follows them.
    const QStringList result = log.mid(at, log.size() - at - 1);
    if (on) {
        // With the check on, the digest follows the bad-sector count in the log and in the
        // window's box, where lines are joined by <BR>.
        EXPECT_EQ(result,
                  (QStringList{success, "0 bad source sectors encountered.", kShaLine + sha}));
        EXPECT_EQ(
            messages.Texts("window"),
            QStringList{success + "<BR>0 bad source sectors encountered.<BR>" + kShaLine + sha});
        EXPECT_EQ(Child<QLabel>("labProgress")->text(), "Verifying ... 100%");
        EXPECT_TRUE(Child<QLabel>("labCurStatInfo")->text().startsWith("6.00 MB verified. Speed: "))
            << Child<QLabel>("labCurStatInfo")->text();
        // sha256sum -c runs inside images/, because the checksum file names the image as
        // part1.img.
        const auto check = testsupport::RunCommand("cd " + Quote(Dir("images").toStdString()) +
                                                   " && sha256sum -c part1.img.sha256");
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_EQ(check.output, "part1.img: OK\n");
    } else {
        EXPECT_EQ(result, (QStringList{success, "0 bad source sectors encountered."}));
        EXPECT_TRUE(ShaLines().isEmpty());
        EXPECT_FALSE(QFile::exists(image + ".sha256"));
        EXPECT_EQ(Child<QLabel>("labProgress")->text(), "100% completed");
    }
}

INSTANTIATE_TEST_SUITE_P(Verify, CloneVerify, ::testing::Bool(),
                         [](const auto& testCase) { return testCase.param ? "On" : "Off"; });

// `change` runs through the hook between the copy and the check, `expected` is the end of the
// message, and `gauge` is the bar's value when the check stops.
struct BrokenReadBackCase {
    const char* name;
    std::function<void(const QString& image)> change;
    QString expected; // how the result ends, %1 the image
    int gauge;        // where the bar stays
    friend void PrintTo(const BrokenReadBackCase& c, std::ostream* out) { *out << c.name; }
};

class BrokenReadBack : public VerifyRun,
                       public ::testing::WithParamInterface<BrokenReadBackCase> {};

// What the medium gives back is not what was written, or nothing at all:
// the run fails, says where or why, and leaves no checksum file.
TEST_P(BrokenReadBack, FailsTheCloneWithWhereOrWhy) {
    const BrokenReadBackCase& c = GetParam();
    // The hook receives the image path before the check reads the image back.
    verify_test_hook::Set(c.change);
    const QString source = ChooseSource(2);
    const QString image = Dir("part2.img");
    SetOutput(image);

    Click("btnRepair");

    const QString failure = "Fail to clone '" + source + "'!\nVerification failed: ";
    // Only the CutShort and Gone messages name the image through %1.
    const QString ending = c.expected.contains("%1") ? c.expected.arg(image) : c.expected;
    const QStringList boxes = messages.Texts("error");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(failure)) << boxes[0];
    EXPECT_TRUE(boxes[0].endsWith(ending)) << boxes[0];
    // The log's last line, like the status panel below, is the box's text after its first newline,
    // that is, the part starting with "Verification failed: ".
    EXPECT_EQ(form->LogLines().last(), boxes[0].mid(boxes[0].indexOf('\n') + 1));
    EXPECT_TRUE(ShaLines().isEmpty());
    EXPECT_FALSE(QFile::exists(image + ".sha256"));
    // The panel does not claim the bytes verified: the bar stays where the
    // check found the copy wrong.
    EXPECT_EQ(Child<QLabel>("labCurStatInfo")->text(), boxes[0].mid(boxes[0].indexOf('\n') + 1));
    EXPECT_EQ(Child<QProgressBar>("Gauge")->value(), c.gauge);
}

// Bar values for the 6291456-byte image: for ChangedByte, 3000001 / 6291456 = 47.7%, shown as 47;
// for CutShort, 4 * 1048576 + 5 = 4194309 bytes, and 4194309 / 6291456 = 66.7%, shown as 66; for
// Gone, nothing is read, so 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenReadBack,
    ::testing::Values(
        BrokenReadBackCase{"ChangedByte", [](const QString& image) { FlipByte(image, 3000001); },
                           "differ, first at offset 3000001.", 47},
        BrokenReadBackCase{
            "CutShort", [](const QString& image) { QFile::resize(image, 4 * kMiB + 5); },
            "'%1' ends at offset 4194309, before the 6291456 bytes copied to it.", 66},
        BrokenReadBackCase{"Gone", [](const QString& image) { QFile::remove(image); },
                           "Cannot open '%1': No such file or directory.", 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VerifyRun, StopDuringTheCheckEndsTheRunAsTheUsers) {
    // The check runs on the job's thread: the click is the window's.
    verify_test_hook::Set([this](const QString&) {
        // BlockingQueuedConnection makes the job's thread wait until the window has handled the
        // click, so the stop is requested before the check reads anything.
        QMetaObject::invokeMethod(
            form.get(), [this] { Click("btnRepair"); }, Qt::BlockingQueuedConnection);
    });
    ChooseSource(1);
    const QString image = Dir("part1.img");
    SetOutput(image);

    Click("btnRepair");

    // The copy itself ended, so the message says that the image holds all the bytes but is
    // unchecked.
    const QString unchecked = "The image file '" + image +
                              "' holds all 6.00 MB of the source, but its check after writing "
                              "was stopped: nothing shows yet that it is correct.";
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"User aborts the cloning process.\n" + unchecked});
    EXPECT_EQ(form->LogLines().last(), unchecked);
    // The bar stays at 0% because the stop came before the check read any byte.
    EXPECT_EQ(Child<QLabel>("labProgress")->text(), "Verifying ... 0%"); // it read nothing
    EXPECT_FALSE(QFile::exists(image + ".sha256"));
    // After the stop, the button shows its start caption again.
    EXPECT_EQ(Child<QPushButton>("btnRepair")->text(), "&Start Cloning");
}

// A disk whose unreadable sectors were filled differs from its image there
// by design: the clone keeps the image and says why it was not checked.
TEST_F(VerifyRun, UnreadableSectorsOfADiskSkipTheCheckAndSayWhy) {
    if (const std::string why = testsupport::FuseUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    // The 4 MiB backing has an unreadable range from 1 MiB to 1 MiB + 1024, that is, 1024 / 512 =
    // 2 sectors, which gives the "2 bad source sectors" line below.
    testsupport::FaultyFile backing(m_dir / "fuse", 4 * kMiB, {{kMiB, kMiB + 1024}});
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();
    LoopDisk failing(backing.File(), "--direct-io=on");
    form->btnDriveRefreshClick();
    apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), failing.Device());
    const QString image = Dir("failing.img");
    SetOutput(image);

    Click("btnRepair");

    const QStringList log = form->LogLines();
    const qsizetype at = log.indexOf("2 bad source sectors encountered.");
    ASSERT_GT(at, 0) << log.join('\n');
    EXPECT_TRUE(
        log.value(at + 1).startsWith("Verification skipped: 2 unreadable sector(s) were filled"))
        << log.join('\n');
    EXPECT_TRUE(ShaLines().isEmpty());
    EXPECT_FALSE(QFile::exists(image + ".sha256"));
    // A single box in the window counts as success: the clone keeps the image although its check
    // was skipped.
    EXPECT_EQ(messages.Texts("window").size(), 1); // a success
}

// The Restore page: the image written onto the whole disk, then read back.
class RestoreVerify : public VerifyRun {
  protected:
    // The base setup runs first; if it skipped or failed, no image or target is made.
    void SetUpDisks() override {
        VerifyRun::SetUpDisks();
        if (IsSkipped() || HasFatalFailure())
            return;
        image = Dir("images/disk.img");
        QDir().mkpath(Dir("images"));
        // The image is 4 MiB of random bytes, and the target is an empty 8 MiB loop disk, larger
        // than any image restored here.
        MustRun("head -c " + std::to_string(4 * kMiB) + " /dev/urandom > " +
                Quote(image.toStdString()));
        target = std::make_unique<LoopDisk>(m_dir / "target.img", 8 * kMiB, "");
        Click("btnRestoreTab");
    }
    void Restore(const QString& file) {
        // The list is refreshed so that it holds the target disk attached in SetUpDisks.
        form->btnDriveRefreshClick();
        Child<TDragEdit>("txtRestoreSrcFile")->setText(file);
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), target->Device());
        Click("btnRestore");
    }
    // The text goes beside the images in images/, where a restore looks for checksum files.
    void WriteText(const QString& name, const QString& text) {
        QFile file(Dir("images/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QString image;
    std::unique_ptr<LoopDisk> target;
};

TEST_F(RestoreVerify, LogsTheImagesSha256OnlyWhenOn) {
    // Both passes run in one window, and each answers Yes to the restore's question.
    for (const bool on : {true, false}) {
        SetVerify(on);
        messages.answers = {MessageService::Answer::Yes};
        Restore(image);
        EXPECT_TRUE(form->LogLines().contains("Restore process completes.")) << on;
        // When the check is on, the logged digest is the one of the image file itself, which is
        // uncompressed here.
        EXPECT_EQ(ShaLines(), on ? QStringList{kShaLine + Sha256Of(image)} : QStringList()) << on;
    }
}

// Compressed images: the clone's checksum file gives the file as stored,
// the log gives both digests and says which is which, and the restore of
// an image the standard tool made reads back the decompressed bytes.
TEST_F(RestoreVerify, ClonesToZstdAndRestoresXzWithBothDigests) {
    // The command needs both tools, so its exit code is 0 only when both are found.
    if (testsupport::RunCommand("command -v zstd && command -v xz").exitCode != 0)
        GTEST_SKIP() << "zstd or xz missing";
    SetVerify(true);
    Click("btnRepairTab");
    apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), disk->Device());
    const QString cloned = Dir("images/disk.img.zst");
    SetOutput(cloned);
    Click("btnRepair");

    // The zstd clone is of the whole disk, so its decompressed bytes equal the disk's 16 MiB
    // backing file.
    const QString whole = QString::fromStdString(disk->BackingFile().string());
    const QStringList cloneLog = form->LogLines();
    EXPECT_TRUE(cloneLog.contains("SHA-256 of the image's decompressed bytes: " + Sha256Of(whole)))
        << cloneLog.join('\n').toStdString();
    EXPECT_TRUE(cloneLog.contains("SHA-256 of the compressed image file '" + cloned +
                                  "' as stored: " + Sha256Of(cloned)));
    // The compressed size varies from run to run, so the pattern matches it with ".*".
    EXPECT_FALSE(
        cloneLog
            .filter(QRegularExpression("^The image file '" + QRegularExpression::escape(cloned) +
                                       "' is zstd-compressed: .* in the file, 16.00 "
                                       "MB decompressed.$"))
            .isEmpty())
        << cloneLog.join('\n').toStdString();
    EXPECT_EQ(testsupport::RunCommand("zstd -dc " + Quote(cloned.toStdString()) + " | cmp - " +
                                      Quote(whole.toStdString()))
                  .exitCode,
              0);
    // The checksum file gives the digest of the .zst file as stored, not of its decompressed
    // bytes.
    EXPECT_EQ(testsupport::RunCommand("cd " + Quote(Dir("images").toStdString()) +
                                      " && sha256sum -c disk.img.zst.sha256")
                  .exitCode,
              0);

    const QString partition = QString::fromStdString(disk->Partition(1));
    const QString made = Dir("images/part1.img.xz");
    // The xz image is made by the standard tool, not by the window, from partition 1's 6 MiB.
    MustRun("xz -c < " + Quote(partition.toStdString()) + " > " + Quote(made.toStdString()));
    messages.answers = {MessageService::Answer::Yes};
    Restore(made);

    const QStringList restoreLog = form->LogLines();
    EXPECT_TRUE(
        restoreLog.contains("SHA-256 of the image's decompressed bytes: " + Sha256Of(partition)))
        << restoreLog.join('\n').toStdString();
    EXPECT_FALSE(
        restoreLog
            .filter(QRegularExpression("^The image file '" + QRegularExpression::escape(made) +
                                       "' is xz-compressed: .* in the file, 6.00 "
                                       "MB decompressed.$"))
            .isEmpty());
    EXPECT_TRUE(restoreLog.contains("6.00 MB in image file '" + made +
                                    "' have been restored to the disk/drive successfully!"));
    // The target is 8 MiB, so only its first 6 MiB, the restored bytes, are compared with the
    // partition.
    EXPECT_EQ(testsupport::RunCommand("cmp -n " + std::to_string(6 * kMiB) + " " +
                                      Quote(partition.toStdString()) + " " +
                                      Quote(target->Device()))
                  .exitCode,
              0);
}

struct ChecksumCase {
    const char* name;
    const char* file;
    bool matches;
    friend void PrintTo(const ChecksumCase& c, std::ostream* out) { *out << c.name; }
};

class RestoreChecksum : public RestoreVerify, public ::testing::WithParamInterface<ChecksumCase> {};

TEST_P(RestoreChecksum, TheImageMustMatchItsChecksumFile) {
    const ChecksumCase& c = GetParam();
    // A digest of 64 zeros, which the random image is not expected to have.
    const QString wrong = QString(64, u'0');
    const QString digest = c.matches ? Sha256Of(image) : wrong;
    // SHA256SUMS lists three files; the line for disk.img sits between two others and uses the "*"
    // binary marker, so the restore must pick out the right entry.
    if (QString(c.file) == "SHA256SUMS")
        WriteText(c.file,
                  wrong + "  other.img\n" + digest + " *disk.img\n" + wrong + "  third.img\n");
    else
        WriteText(c.file, digest + "  disk.img\n");
    messages.answers = {MessageService::Answer::Yes};

    Restore(image);

    const QStringList log = form->LogLines();
    const QString last = log.last();
    // When the digest matches, the log's last line names the checksum file that was used.
    if (c.matches) {
        // The log says which checksum file the restored bytes matched.
        EXPECT_EQ(
            log.mid(log.size() - 2),
            (QStringList{kShaLine + digest,
                         "The bytes restored match the SHA-256 that the checksum file '" +
                             Dir(QString("images/") + c.file) + "' gives for '" + image + "'."}));
    } else {
        EXPECT_TRUE(last.startsWith("The image '" + image + "' does not match its checksum file '" +
                                    Dir(QString("images/") + c.file) + "'"))
            << last;
        // When the digest does not match, the restore fails before logging any digest line.
        EXPECT_TRUE(ShaLines().isEmpty());
        EXPECT_TRUE(messages.Texts("error").last().startsWith("Fail to restore image data"));
    }
}

// The ".sha256sum" case checks that this file name is also read, here with a wrong digest.
INSTANTIATE_TEST_SUITE_P(Files, RestoreChecksum,
                         ::testing::Values(ChecksumCase{"Sha256Matches", "disk.img.sha256", true},
                                           ChecksumCase{"Sha256Differs", "disk.img.sha256", false},
                                           ChecksumCase{"Sha256sumDiffers", "disk.img.sha256sum",
                                                        false},
                                           ChecksumCase{"SumsListMatches", "SHA256SUMS", true},
                                           ChecksumCase{"SumsListDiffers", "SHA256SUMS", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The Batch Clone page: each entry checked on its own.
class BatchVerify : public VerifyRun, public ::testing::WithParamInterface<bool> {};

TEST_P(BatchVerify, EveryEntryIsCheckedWhenOn) {
    const bool on = GetParam();
    SetVerify(on);

    RunTwoRows();

    EXPECT_EQ(Statuses(), (QStringList{"Successful", "Successful"}));
    EXPECT_EQ(ShaLines(), on ? (QStringList{kShaLine + Sha256Of(Dir("row1.img")),
                                            kShaLine + Sha256Of(Dir("row2.img"))})
                             : QStringList());
    // Only row 2's checksum file is checked; it exists exactly when the check is on.
    EXPECT_EQ(QFile::exists(Dir("row2.img.sha256")), on);
}

INSTANTIATE_TEST_SUITE_P(Verify, BatchVerify, ::testing::Bool(),
                         [](const auto& testCase) { return testCase.param ? "On" : "Off"; });

// A row is cloned only when its copy and its check both ended: one whose
// check a stop cut short is aborted, says what its image holds, gets no
// checksum file, and the gauge stays where the run stopped.
TEST_F(VerifyRun, BatchStopDuringARowsCheckAbortsTheRow) {
    // The hook stops the batch during row 1's check, so row 2 never starts and stays "Not Cloned".
    verify_test_hook::Set([this](const QString&) {
        QMetaObject::invokeMethod(
            form.get(), [this] { Click("btnRepairFiles"); }, Qt::BlockingQueuedConnection);
    });
    QList<int> gauge;
    // Every change of the batch bar is recorded, so the test can show that the bar never moved.
    QObject::connect(Child<QProgressBar>("BatchGauge"), &QProgressBar::valueChanged,
                     [&gauge](int value) { gauge << value; });

    RunTwoRows();

    EXPECT_EQ(Statuses(), (QStringList{"Aborted", "Not Cloned"}));
    EXPECT_FALSE(QFile::exists(Dir("row1.img.sha256")));
    EXPECT_TRUE(ShaLines().isEmpty());
    const QStringList log = form->LogLines();
    EXPECT_TRUE(log.contains("The image file '" + Dir("row1.img") +
                             "' holds all 6.00 MB of the source, but its check after writing "
                             "was stopped: nothing shows yet that it is correct."))
        << log.join('\n').toStdString();
    EXPECT_EQ(messages.Texts("information").last(), "0 drive(s) or disk(s) cloned successfully.");
    // The bar never moved: an aborted row adds nothing to it.
    EXPECT_TRUE(gauge.isEmpty());
}

TEST_F(VerifyRun, BatchEntryWhoseImageReadsBackWrongFails) {
    // Only row 2's image is changed, so row 1 still passes its check.
    verify_test_hook::Set([](const QString& image) {
        if (image.endsWith("row2.img"))
            FlipByte(image, 12345);
    });

    RunTwoRows();

    EXPECT_EQ(Statuses(), (QStringList{"Successful", "Failed"}));
    // Exactly one log line reports the difference, and it belongs to row 2.
    EXPECT_EQ(form->LogLines().filter("differ, first at offset 12345.").size(), 1)
        << form->LogLines().join('\n');
    EXPECT_EQ(messages.Texts("information").last(), "1 drive(s) or disk(s) cloned successfully.");
}

} // namespace
