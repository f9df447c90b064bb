// One image onto three loop disks the test attaches: every target holds the
// image, a target whose writes fail ends alone, and a stop releases them all.
#include "ManyTargets.h"

#include "Command.h"
#include "LoopDisk.h"
#include "SmallTmpfs.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <atomic>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using testsupport::LoopDisk;
namespace fs = std::filesystem;

constexpr uint64_t kDiskSize = 64 << 20;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class RecordingObserver : public ManyTargetsObserver {
  public:
    bool StopRequested() override { return stopWhen && stopWhen(*this); }
    void Progress(uint64_t done, uint64_t total) override {
        written = done;
        progressTotal = total;
    }
    void TargetText(size_t target, const QString& text) override { texts[target] += text; }

    std::function<bool(const RecordingObserver&)> stopWhen;
    std::atomic<uint64_t> written{0}; // the stop is asked on a download's thread too
    uint64_t progressTotal = 0;
    std::map<size_t, QString> texts;
};

QByteArray FileSha256(const fs::path& file, uint64_t length) {
    QFile in(Q(file.string()));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(in.read(static_cast<qint64>(length)));
    return hash.result().toHex();
}

class ManyTargets : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
    // Pattern bytes with a zero stretch in the middle, which each target's
    // job zeroes on its disk instead of writing.
    fs::path RawImage(uint64_t size) {
        const fs::path image = m_dir / "image.img";
        testsupport::WritePatternFile(image, size);
        std::fstream out(image, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(size / 3));
        const std::string zeros(size / 4, '\0');
        out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        return image;
    }
    // A disk whose first 16 MiB (more than any image here) are 0xFF, so that
    // a zero area left unwritten shows.
    std::unique_ptr<LoopDisk> Target(const fs::path& backing) {
        auto disk = std::make_unique<LoopDisk>(backing, kDiskSize, "");
        testsupport::MustRun("tr '\\000' '\\377' < /dev/zero | dd of=" + disk->Device() +
                             " bs=1M count=16 iflag=fullblock oflag=direct status=none");
        return disk;
    }
    // Three such disks, each also named in the request.
    std::vector<std::unique_ptr<LoopDisk>> ThreeTargets(ManyTargetsRequest& request) {
        std::vector<std::unique_ptr<LoopDisk>> disks;
        for (int i = 0; i < 3; ++i) {
            disks.push_back(Target(m_dir / ("target" + std::to_string(i))));
            request.targets << Q(disks.back()->Device());
        }
        return disks;
    }

    testsupport::TempDir m_dir;
};

TEST_F(ManyTargets, EveryTargetHoldsTheImageReadOnce) {
    struct Case {
        const char* name;
        bool compressed;
    };
    for (const Case& c : {Case{"raw", false}, Case{"xz", true}}) {
        SCOPED_TRACE(c.name);
        const uint64_t size = (12 << 20) + 4096;
        const fs::path raw = RawImage(size);
        fs::path image = raw;
        if (c.compressed) {
            image = m_dir / "image.img.xz";
            testsupport::MustRun("xz -T0 -k -c " + raw.string() + " > " + image.string());
        }
        ManyTargetsRequest request{Q(image.string()), {}, true};
        const std::vector<std::unique_ptr<LoopDisk>> disks = ThreeTargets(request);
        RecordingObserver observer;

        const ManyTargetsReport report = RestoreToMany(request, observer);

        EXPECT_EQ(report.verdict, ManyTargetsReport::Verdict::AllSucceeded);
        EXPECT_TRUE(report.imageComplete);
        EXPECT_EQ(report.imageBytes, size);
        EXPECT_EQ(observer.written, 3 * size);
        EXPECT_EQ(observer.progressTotal, 3 * size);
        EXPECT_TRUE(observer.texts.empty());
        const QByteArray sha256 = FileSha256(raw, size);
        for (size_t i = 0; i < disks.size(); ++i) {
            const JobReport& target = report.targets[i];
            EXPECT_TRUE(target.Succeeded()) << i;
            EXPECT_EQ(target.outcome.totalBytes, size) << i;
            ASSERT_TRUE(target.verify.has_value()) << i;
            EXPECT_EQ(target.verify->verdict, VerifyResult::Verdict::Identical) << i;
            EXPECT_EQ(target.verify->sha256.toLatin1(), sha256) << i;
            EXPECT_EQ(FileSha256(disks[i]->Device(), size), sha256) << i;
        }
    }
}

// The middle target's disk is backed by a file on a 4 MiB file system: its
// writes fail a third of the way in, while the others take the whole image.
TEST_F(ManyTargets, ATargetWhoseWritesFailEndsAloneWithItsText) {
    testsupport::SmallTmpfs small(m_dir / "small", "4m");
    ASSERT_TRUE(small.Mounted());
    const uint64_t size = 12 << 20;
    const fs::path image = RawImage(size);
    const auto first = Target(m_dir / "first");
    LoopDisk failing(m_dir / "small" / "disk", kDiskSize, "");
    const auto last = Target(m_dir / "last");
    RecordingObserver observer;

    const ManyTargetsReport report = RestoreToMany(
        {Q(image.string()), {Q(first->Device()), Q(failing.Device()), Q(last->Device())}, true},
        observer);

    EXPECT_EQ(report.verdict, ManyTargetsReport::Verdict::SomeFailed);
    EXPECT_EQ(report.SucceededCount(), 2);
    EXPECT_TRUE(report.targets[0].Succeeded());
    EXPECT_TRUE(report.targets[2].Succeeded());
    EXPECT_EQ(report.targets[1].verdict, JobReport::Verdict::Failed);
    EXPECT_LT(report.targets[1].outcome.ReceivedBytes(), size);
    EXPECT_FALSE(report.targets[1].verify.has_value());
    EXPECT_TRUE(observer.texts[1].contains(Q(failing.Device()))) << observer.texts[1];
    EXPECT_EQ(observer.texts.count(0) + observer.texts.count(2), 0u);
    const QByteArray sha256 = FileSha256(image, size);
    for (const auto* disk : {first.get(), last.get()})
        EXPECT_EQ(FileSha256(disk->Device(), size), sha256) << disk->Device();
    EXPECT_EQ(report.targets[0].verify->verdict, VerifyResult::Verdict::Identical);
    EXPECT_EQ(report.targets[2].verify->verdict, VerifyResult::Verdict::Identical);
}

// A stop once the targets have taken some of the image ends every target's
// job: none is judged a success, and every disk is free again.
TEST_F(ManyTargets, AStopEndsAndReleasesEveryTarget) {
    const uint64_t size = 56 << 20;
    const fs::path image = RawImage(size);
    ManyTargetsRequest request{Q(image.string()), {}, true};
    const std::vector<std::unique_ptr<LoopDisk>> disks = ThreeTargets(request);
    RecordingObserver observer;
    observer.stopWhen = [](const RecordingObserver& seen) { return seen.written > 0; };

    const ManyTargetsReport report = RestoreToMany(request, observer);

    EXPECT_EQ(report.verdict, ManyTargetsReport::Verdict::Stopped);
    EXPECT_FALSE(report.imageComplete);
    for (size_t i = 0; i < disks.size(); ++i) {
        EXPECT_EQ(report.targets[i].verdict, JobReport::Verdict::Stopped) << i;
        EXPECT_FALSE(report.targets[i].verify.has_value()) << i;
        EXPECT_TRUE(testsupport::CanOpenExclusively(disks[i]->Device())) << i;
    }
}

// An image that breaks mid-way fails every target, with the image's text.
TEST_F(ManyTargets, ADamagedImageFailsEveryTarget) {
    const uint64_t size = 12 << 20;
    const fs::path raw = RawImage(size);
    const fs::path image = m_dir / "image.img.xz";
    testsupport::MustRun("xz -c " + raw.string() + " > " + image.string());
    fs::resize_file(image, fs::file_size(image) / 2);
    const auto first = Target(m_dir / "first");
    const auto second = Target(m_dir / "second");
    RecordingObserver observer;

    const ManyTargetsReport report = RestoreToMany(
        {Q(image.string()), {Q(first->Device()), Q(second->Device())}, false}, observer);

    EXPECT_EQ(report.verdict, ManyTargetsReport::Verdict::NoneSucceeded);
    EXPECT_FALSE(report.imageComplete);
    EXPECT_TRUE(report.imageFailure.contains(Q(image.string()))) << report.imageFailure;
    for (const JobReport& target : report.targets)
        EXPECT_EQ(target.verdict, JobReport::Verdict::Failed);
}

} // namespace
