// The runner against a stand-in engine that plays a script of messages
// through the runner's callback, as the engine does, writing the bytes it
// hands over into a real destination file: each script gives one report.
#include "JobRunner.h"
#include "ChecksumFile.h"
#include "JobMessage.h"
#include "JobObserver.h"
#include "QtPrinters.h"
#include "VerifyTexts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Not an engine code: the stand-in writes the job's bytes into the
// destination and hands them over with JOBMSG_WRITTEN_DATA.
constexpr uintptr_t kWrite = 0;

struct Sent {
    uintptr_t code;
    uint64_t count = 0;
};

const QByteArray& Bytes() {
    static const QByteArray bytes = [] {
        QByteArray made(4096, '\0');
        for (qsizetype i = 0; i < made.size(); ++i)
            made[i] = static_cast<char>((i * 31) >> 2);
        return made;
    }();
    return bytes;
}

const uint64_t kSize = static_cast<uint64_t>(Bytes().size());

// Plays `script`; `garbled` puts other bytes on the destination than those
// handed over, as a medium that drops writes does.
class StandInEngine {
  public:
    StandInEngine(std::vector<Sent> script, int32_t result, bool garbled)
        : m_script(std::move(script)), m_result(result), m_garbled(garbled) {}

    int32_t Run(const char16_t* dstFile, JobCallback callback, uintptr_t context) {
        for (const Sent& sent : m_script) {
            if (sent.code == kWrite)
                Write(QString::fromStdU16String(dstFile), callback, context);
            else if (sent.code == JOBMSG_SOURCE)
                sourceAnswer = callback(sent.code, reinterpret_cast<uintptr_t>(u"source"), context);
            else if (sent.code == JOBMSG_LOG_TEXT)
                callback(sent.code, reinterpret_cast<uintptr_t>(u"Error 2: disk full"), context);
            else if (sent.code == JOBMSG_QUERY_ABORT)
                stopAnswer = callback(sent.code, 0, context);
            else if (sent.code == JOBMSG_RESCUE_SETUP)
                callback(sent.code, reinterpret_cast<uintptr_t>(&rescueSetup), context);
            else if (sent.code == JOBMSG_RESCUE_STATUS)
                SendRescueStatus(sent.count, callback, context);
            else if (sent.code == JOBMSG_VOLUME_MAP)
                SendVolumeMap(sent.count, callback, context);
            else
                callback(sent.code, reinterpret_cast<uintptr_t>(&sent.count), context);
        }
        // The engine reads the map path through to its end.
        if (rescueSetup.mapPath)
            mapPathAtEnd = QString::fromStdU16String(rescueSetup.mapPath);
        return m_result;
    }

    int32_t sourceAnswer = 0;
    int32_t stopAnswer = 0;
    VorlikRescueSetup rescueSetup{};
    QString mapPathAtEnd;

  private:
    // Partition `number`, an ext4 of which a quarter is read.
    static void SendVolumeMap(uint64_t number, JobCallback callback, uintptr_t context) {
        const VorlikVolumeMap map{number << 20,
                                  4 << 20,
                                  1 << 20,
                                  3 << 20,
                                  u"ext4",
                                  u"",
                                  VORLIK_VOLUME_MAPPED,
                                  static_cast<uint32_t>(number)};
        callback(JOBMSG_VOLUME_MAP, reinterpret_cast<uintptr_t>(&map), context);
    }
    // A rescue that has finished `rescued` bytes of the source, in one block.
    static void SendRescueStatus(uint64_t rescued, JobCallback callback, uintptr_t context) {
        const VorlikRescueBlock block{0, rescued, '+'};
        VorlikRescueStatus status{};
        status.phase = VORLIK_RESCUE_FINISHED;
        status.size = kSize;
        status.rescued = rescued;
        status.blocks = &block;
        status.blockCount = 1;
        callback(JOBMSG_RESCUE_STATUS, reinterpret_cast<uintptr_t>(&status), context);
    }

    void Write(const QString& path, JobCallback callback, uintptr_t context) const {
        QByteArray onDisk = Bytes();
        if (m_garbled)
            onDisk[1000] = static_cast<char>(~onDisk[1000]);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(onDisk), onDisk.size());
        const VorlikWrittenData written{Bytes().constData(), 0, kSize};
        callback(JOBMSG_WRITTEN_DATA, reinterpret_cast<uintptr_t>(&written), context);
    }

    std::vector<Sent> m_script;
    int32_t m_result;
    bool m_garbled;
};

class RecordingObserver : public JobObserver {
  public:
    explicit RecordingObserver(bool stop) : m_stop(stop) {}
    bool StopRequested() override { return m_stop; }
    void MessageArrived(const JobMessage& message, const JobOutcome&) override {
        kinds.push_back(message.kind);
        if (message.kind == JobMessage::Kind::Progress)
            percents.push_back(message.percent);
    }
    void JobEnded(const JobReport& report) override { endedBeforeCheck = !report.verify; }
    void CheckStarted(uint64_t length) override { checkLength = length; }

    std::vector<JobMessage::Kind> kinds;
    std::vector<int> percents;
    bool endedBeforeCheck = false;
    uint64_t checkLength = 0;

  private:
    bool m_stop;
};

const std::vector<Sent> kWholeCopy{{JOBMSG_SOURCE},
                                   {JOBMSG_SOURCE_SIZE, kSize},
                                   {JOBMSG_PROGRESS, 0},
                                   {kWrite},
                                   {JOBMSG_BYTES_DONE, kSize},
                                   {JOBMSG_TOTAL_BYTES, kSize},
                                   {JOBMSG_BAD_SECTORS, 0},
                                   {JOBMSG_PROGRESS, 100}};

// A whole copy with three unreadable sectors filled.
const std::vector<Sent> kFilledCopy{{JOBMSG_SOURCE},
                                    {JOBMSG_SOURCE_SIZE, kSize},
                                    {kWrite},
                                    {JOBMSG_TOTAL_BYTES, kSize},
                                    {JOBMSG_BAD_SECTORS, 3}};

enum class Check { None, Skipped, Identical, Different };

struct RunCase {
    const char* name;
    JobRequest::Direction direction;
    std::vector<Sent> script;
    int32_t engineResult;
    bool stop;              // the user asked to stop
    bool garbled;           // the destination holds other bytes than were handed over
    bool wrongChecksumFile; // the image has a checksum file that gives another digest
    JobReport::Verdict verdict;
    bool copyHeld;
    Check check;
    friend void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }
};

class JobRunnerTest : public ::testing::TestWithParam<RunCase> {
  protected:
    // The image: the destination of a clone, the source of a restore.
    QString Image() const { return m_dir.filePath("disk.img"); }
    QString Disk() const { return m_dir.filePath("disk.bin"); }

    JobRequest Request(JobRequest::Direction direction) const {
        JobRequest request;
        request.direction = direction;
        request.source = direction == JobRequest::Direction::Clone ? Disk() : Image();
        request.destination = direction == JobRequest::Direction::Clone ? Image() : Disk();
        request.verify = true;
        return request;
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static JobReport Run(const JobRequest& request, StandInEngine& engine, JobObserver& observer) {
        const JobRunner runner(
            [&engine](const char16_t*, const TOptionsStruct*, const char16_t* dst,
                      JobCallback callback,
                      uintptr_t context) { return engine.Run(dst, callback, context); });
        return runner.Run(request, observer);
    }

    QTemporaryDir m_dir;
};

JobMessage::Kind KindOf(uintptr_t code) {
    return DecodeJobMessage(code, 0).kind;
}

TEST_P(JobRunnerTest, GivesTheReportTheScriptCallsFor) {
    const RunCase& c = GetParam();
    const JobRequest request = Request(c.direction);
    Write(request.source, Bytes());
    if (c.wrongChecksumFile)
        Write(ChecksumFilePath(Image()), QByteArray(64, '0') + "  disk.img\n");
    StandInEngine engine(c.script, c.engineResult, c.garbled);
    RecordingObserver observer(c.stop);

    const JobReport report = Run(request, engine, observer);

    EXPECT_EQ(report.verdict, c.verdict);
    EXPECT_EQ(report.CopyHeld(), c.copyHeld);
    EXPECT_EQ(report.outcome.engineResult, c.engineResult);
    EXPECT_EQ(report.verifySkipped.isEmpty(), c.check != Check::Skipped)
        << report.verifySkipped.toStdString();
    EXPECT_EQ(report.checksumMismatch.isEmpty(), !c.wrongChecksumFile);
    // Only a restore whose target read back equal holds its image against
    // the checksum file, and names the file it held it against.
    using Held = JobReport::ChecksumCheck;
    const bool held = c.direction == JobRequest::Direction::Restore && c.check == Check::Identical;
    EXPECT_EQ(report.checksumCheck, !held                 ? Held::NotRun
                                    : c.wrongChecksumFile ? Held::Mismatch
                                                          : Held::NoneFound);
    if (held && c.wrongChecksumFile) {
        EXPECT_EQ(report.checksumFile, ChecksumFilePath(Image()));
    }
    ASSERT_EQ(report.verify.has_value(),
              c.check == Check::Identical || c.check == Check::Different);
    EXPECT_TRUE(observer.endedBeforeCheck);
    if (report.verify) {
        EXPECT_EQ(observer.checkLength, kSize);
        EXPECT_EQ(report.verify->verdict, c.check == Check::Identical
                                              ? VerifyResult::Verdict::Identical
                                              : VerifyResult::Verdict::Different);
    }
    // The observer sees every message but those the runner answers alone.
    std::vector<JobMessage::Kind> shown;
    for (const Sent& sent : c.script) {
        if (sent.code != kWrite && sent.code != JOBMSG_QUERY_ABORT)
            shown.push_back(KindOf(sent.code));
    }
    EXPECT_EQ(observer.kinds, shown);
    EXPECT_EQ(engine.stopAnswer != 0, c.stop);
}

using D = JobRequest::Direction;
using V = JobReport::Verdict;

INSTANTIATE_TEST_SUITE_P(
    Scripts, JobRunnerTest,
    ::testing::Values(RunCase{"Success", D::Clone, kWholeCopy, 1, false, false, false, V::Succeeded,
                              true, Check::Identical},
                      RunCase{"Stop",
                              D::Clone,
                              {{JOBMSG_SOURCE},
                               {JOBMSG_SOURCE_SIZE, kSize},
                               {JOBMSG_PROGRESS, 0},
                               {JOBMSG_QUERY_ABORT},
                               {JOBMSG_TOTAL_BYTES, 0},
                               {JOBMSG_BAD_SECTORS, 0}},
                              0,
                              true,
                              false,
                              false,
                              V::Stopped,
                              false,
                              Check::None},
                      RunCase{"Failure",
                              D::Restore,
                              {{JOBMSG_SOURCE},
                               {JOBMSG_SOURCE_SIZE, kSize},
                               {JOBMSG_BYTES_DONE, 2048},
                               {JOBMSG_LOG_TEXT},
                               {JOBMSG_MESSAGE_BOX},
                               {JOBMSG_TOTAL_BYTES, 2048}},
                              1,
                              false,
                              false,
                              false,
                              V::Failed,
                              false,
                              Check::None},
                      // The stop wins: what the user asked for is what happened.
                      RunCase{"FailureAfterAStop",
                              D::Clone,
                              {{JOBMSG_SOURCE},
                               {JOBMSG_SOURCE_SIZE, kSize},
                               {JOBMSG_QUERY_ABORT},
                               {JOBMSG_LOG_TEXT},
                               {JOBMSG_TOTAL_BYTES, 0}},
                              1,
                              true,
                              false,
                              false,
                              V::Stopped,
                              false,
                              Check::None},
                      // Filled sectors make the copy differ by design: no check.
                      RunCase{"UnreadableSectorsSkipTheCheck", D::Clone, kFilledCopy, 1, false,
                              false, false, V::Succeeded, true, Check::Skipped},
                      // A restore that filled sectors failed; there is nothing to check.
                      RunCase{"UnreadableImageFailsARestore", D::Restore, kFilledCopy, 1, false,
                              false, false, V::Failed, false, Check::None},
                      RunCase{"DestinationDiffers", D::Clone, kWholeCopy, 1, false, true, false,
                              V::Failed, false, Check::Different},
                      RunCase{"ChecksumMismatch", D::Restore, kWholeCopy, 1, false, false, true,
                              V::Failed, false, Check::Identical}),
    [](const ::testing::TestParamInfo<RunCase>& run) { return std::string(run.param.name); });

// The engine ends every job with 100 %: a job that stopped or failed shows
// where its copy ended instead, a whole one its 100 %.
TEST_F(JobRunnerTest, ProgressStaysWhereTheCopyEnded) {
    const struct {
        const char* name;
        std::vector<Sent> script;
        bool stop;
        std::vector<int> percents; // as the observer sees them
    } cases[] = {
        {"whole copy", kWholeCopy, false, {0, 100}},
        {"stopped",
         {{JOBMSG_SOURCE},
          {JOBMSG_SOURCE_SIZE, kSize},
          {JOBMSG_PROGRESS, 0},
          {JOBMSG_PROGRESS, 70},
          {JOBMSG_BYTES_DONE, 2048},
          {JOBMSG_QUERY_ABORT},
          {JOBMSG_TOTAL_BYTES, 0},
          {JOBMSG_BAD_SECTORS, 0},
          {JOBMSG_PROGRESS, 100}},
         true,
         {0, 70, 70}},
        {"failed on a damaged image",
         {{JOBMSG_SOURCE},
          {JOBMSG_SOURCE_SIZE, kSize},
          {JOBMSG_PROGRESS, 0},
          {JOBMSG_PROGRESS, 40},
          {JOBMSG_BYTES_DONE, 1024},
          {JOBMSG_LOG_TEXT},
          {JOBMSG_TOTAL_BYTES, 1024},
          {JOBMSG_BAD_SECTORS, 0},
          {JOBMSG_PROGRESS, 100}},
         false,
         {0, 40, 40}},
        {"ended short of the source",
         {{JOBMSG_SOURCE},
          {JOBMSG_SOURCE_SIZE, kSize},
          {JOBMSG_PROGRESS, 0},
          {JOBMSG_PROGRESS, 50},
          {JOBMSG_TOTAL_BYTES, kSize / 2},
          {JOBMSG_BAD_SECTORS, 0},
          {JOBMSG_PROGRESS, 100}},
         false,
         {0, 50, 50}},
    };
    for (const auto& c : cases) {
        JobRequest request = Request(D::Restore);
        request.verify = false;
        Write(request.source, Bytes());
        StandInEngine engine(c.script, 1, false);
        RecordingObserver observer(c.stop);

        Run(request, engine, observer);

        EXPECT_EQ(observer.percents, c.percents) << c.name;
    }
}

// The skip says why, in the words both front ends show.
TEST_F(JobRunnerTest, SkippedCheckSaysHowManySectorsWereFilled) {
    StandInEngine engine(kFilledCopy, 1, false);
    RecordingObserver observer(false);
    const JobReport report = Run(Request(D::Clone), engine, observer);
    EXPECT_EQ(report.verifySkipped, QString(kVerifySkipped).arg(3));
}

// A verified clone leaves its image's checksum file, with the digest of
// the bytes read back.
TEST_F(JobRunnerTest, VerifiedCloneWritesTheChecksumFile) {
    const JobRequest request = Request(D::Clone);
    Write(request.source, Bytes());
    StandInEngine engine(kWholeCopy, 1, false);
    RecordingObserver observer(false);
    const JobReport report = Run(request, engine, observer);
    ASSERT_EQ(report.checksumFile, ChecksumFilePath(Image()));
    QFile file(report.checksumFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(file.readAll()), report.verify->sha256 + "  disk.img\n");
}

// The checksum file of an image being replaced would lie about the new one,
// even when the new one is never finished.
TEST_F(JobRunnerTest, CloneRemovesTheReplacedImagesChecksumFile) {
    Write(ChecksumFilePath(Image()), QByteArray(64, '0') + "  disk.img\n");
    StandInEngine engine({{JOBMSG_SOURCE}, {JOBMSG_QUERY_ABORT}, {JOBMSG_TOTAL_BYTES, 0}}, 0,
                         false);
    RecordingObserver observer(true);
    Run(Request(D::Clone), engine, observer);
    EXPECT_FALSE(QFile::exists(ChecksumFilePath(Image())));
}

struct RescueCase {
    const char* name;
    std::optional<RescueRequest> rescue;
};

// A rescue is asked for with the source answer, set up from the request on
// the job's thread, and its last status kept; a job without one asks for
// nothing and leaves a set-up record alone.
TEST_F(JobRunnerTest, SetsUpAndKeepsTheRescueOnlyWhenAsked) {
    const std::vector<Sent> script{{JOBMSG_SOURCE},
                                   {JOBMSG_SOURCE_SIZE, kSize},
                                   {JOBMSG_RESCUE_SETUP},
                                   {JOBMSG_RESCUE_STATUS, 1024},
                                   {JOBMSG_RESCUE_STATUS, kSize},
                                   {JOBMSG_TOTAL_BYTES, kSize}};
    for (const RescueCase& c :
         {RescueCase{"WithMap", RescueRequest{m_dir.filePath("disk.map"), 2, true}},
          RescueCase{"InMemory", RescueRequest{QString(), 0, false}},
          RescueCase{"None", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        JobRequest request = Request(D::Clone);
        request.verify = false;
        request.rescue = c.rescue;
        StandInEngine engine(script, 1, false);
        RecordingObserver observer(false);

        const JobReport report = Run(request, engine, observer);

        EXPECT_EQ((engine.sourceAnswer & VORLIK_ASK_RESCUE) != 0, c.rescue.has_value());
        EXPECT_EQ(engine.mapPathAtEnd, c.rescue ? c.rescue->mapPath : QString());
        EXPECT_EQ(engine.rescueSetup.retries, c.rescue ? c.rescue->retries : 0u);
        EXPECT_EQ(engine.rescueSetup.resume, c.rescue && c.rescue->resume ? 1u : 0u);
        // The status arrives whether or not it was asked for; the last one counts.
        ASSERT_TRUE(report.rescue.has_value());
        EXPECT_EQ(report.rescue->rescued, kSize);
        ASSERT_EQ(report.rescue->blocks.size(), 1);
        EXPECT_EQ(report.rescue->blocks[0].status, '+');
        EXPECT_EQ(std::count(observer.kinds.begin(), observer.kinds.end(),
                             JobMessage::Kind::RescueStatus),
                  2);
        EXPECT_EQ(
            std::count(observer.kinds.begin(), observer.kinds.end(), JobMessage::Kind::RescueSetup),
            0);
    }
}

// Only the used areas are asked for when a clone asks; a restore never
// asks. Each partition's map goes into the report and to the observer.
TEST_F(JobRunnerTest, AsksForTheUsedAreasOnlyForAClone) {
    const std::vector<Sent> script{{JOBMSG_SOURCE},
                                   {JOBMSG_SOURCE_SIZE, kSize},
                                   {JOBMSG_VOLUME_MAP, 1},
                                   {JOBMSG_VOLUME_MAP, 2},
                                   {kWrite},
                                   {JOBMSG_TOTAL_BYTES, kSize}};
    for (const D direction : {D::Clone, D::Restore}) {
        JobRequest request = Request(direction);
        request.verify = false;
        request.usedOnly = true;
        StandInEngine engine(script, 1, false);
        RecordingObserver observer(false);

        const JobReport report = Run(request, engine, observer);

        EXPECT_EQ((engine.sourceAnswer & VORLIK_ASK_USED_ONLY) != 0, direction == D::Clone);
        ASSERT_EQ(report.volumes.size(), 2u);
        EXPECT_EQ(report.volumes[1].number, 2u);
        EXPECT_EQ(report.volumes[1].offset, 2u << 20);
        EXPECT_EQ(report.volumes[1].skippedBytes, 3u << 20);
        EXPECT_EQ(report.volumes[1].fileSystem, "ext4");
        EXPECT_EQ(report.volumes[1].whole, VolumeUse::Whole::No);
        EXPECT_EQ(
            std::count(observer.kinds.begin(), observer.kinds.end(), JobMessage::Kind::VolumeMap),
            2);
    }
}

} // namespace

// The stop comes once the engine has copied everything, before the check
// after writing: the copy stands, and only the check is left to stop. An
// image whose check was cut short is not called sound and gets no checksum
// file; without a check the whole copy is a success.
TEST_F(JobRunnerTest, StopAfterTheWholeCopyStopsOnlyTheCheck) {
    for (const bool verify : {true, false}) {
        SCOPED_TRACE(verify ? "with the check" : "without the check");
        JobRequest request = Request(D::Clone);
        request.verify = verify;
        Write(request.source, Bytes());
        StandInEngine engine(kWholeCopy, 1, false);
        RecordingObserver observer(true);

        const JobReport report = Run(request, engine, observer);

        EXPECT_EQ(report.verdict, verify ? V::Stopped : V::Succeeded);
        EXPECT_EQ(report.CopyHeld(), !verify);
        ASSERT_EQ(report.verify.has_value(), verify);
        if (verify) {
            EXPECT_EQ(report.verify->verdict, VerifyResult::Verdict::Stopped);
        }
        EXPECT_FALSE(QFile::exists(ChecksumFilePath(Image())));
    }
}
