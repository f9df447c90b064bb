// File-to-file jobs through the exported interface: the copy itself and the
// order of the messages that report it.
#include "JobRecorder.h"
#include "TempDir.h"

#include "vorlik/Vorlik.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The transfer size the expectations assume; case sizes and report counts are built from it, so 5
// * kTransfer + 1000 means five full transfers and a 1000-byte rest, giving five loop reports.
constexpr uint64_t kTransfer = 512 * 1024;

// The messages of a job whose loop makes `reports` progress reports and
// ends without a failure.
std::vector<uintptr_t> ExpectedCodes(size_t reports) {
    // Every job starts with a progress message (its value 0 is checked below) and the source
    // message. Each loop report then adds a progress and bytes-done pair, and three codes close
    // the job. For example, ExpectedCodes(3) yields 2 + 6 + 3 = 11 codes.
    std::vector<uintptr_t> codes = {JOBMSG_PROGRESS, JOBMSG_SOURCE};
    for (size_t i = 0; i < reports; ++i) {
        codes.push_back(JOBMSG_PROGRESS);
        codes.push_back(JOBMSG_BYTES_DONE);
    }
    codes.insert(codes.end(), {JOBMSG_TOTAL_BYTES, JOBMSG_BAD_SECTORS, JOBMSG_PROGRESS});
    return codes;
}

// Drops the written-data messages and keeps the order of all others. Jobs that asked for written
// data can then be compared with ExpectedCodes, which never contains them.
std::vector<uintptr_t> CodesBesidesWrittenData(const JobRecorder& job) {
    std::vector<uintptr_t> codes;
    for (const uintptr_t code : job.Codes()) {
        if (code != JOBMSG_WRITTEN_DATA)
            codes.push_back(code);
    }
    return codes;
}

struct CopyCase {
    const char* name;
    uint64_t size;
    size_t loopReports; // one per full transfer below 100 transfers
    // Expected count of JOBMSG_QUERY_ABORT messages; in every case below it is one more than
    // loopReports.
    size_t stopQuestions;
    friend void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }
};

class FileCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(FileCopy, CopiesEveryByteAndReportsInOrder) {
    const CopyCase& c = GetParam();
    TempDir dir;
    WritePatternFile(dir / "source.bin", c.size);
    JobRecorder job;

    const int32_t result = job.Run(dir / "source.bin", dir / "image.img");

    // An empty source yields 0 and any other yields 1. SameContent must hold either way, so an
    // empty source still leaves an empty image.
    EXPECT_EQ(result, c.size > 0 ? 1 : 0);
    EXPECT_TRUE(SameContent(dir / "source.bin", dir / "image.img"));
    // The whole message sequence is compared exactly, so one extra, missing or reordered message
    // fails the case.
    EXPECT_EQ(job.Codes(), ExpectedCodes(c.loopReports));
    EXPECT_EQ(job.Count(JOBMSG_QUERY_ABORT), c.stopQuestions);
    EXPECT_EQ(job.messages.front().value, 0u);
    EXPECT_EQ(job.messages.back().value, 100u);
    EXPECT_EQ(job.Text(JOBMSG_SOURCE), (dir / "source.bin").string());
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), c.size);
    EXPECT_EQ(job.Value(JOBMSG_BAD_SECTORS), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileCopy,
    ::testing::Values(CopyCase{"Empty", 0, 0, 1}, CopyCase{"BelowOneTransfer", 1000, 0, 1},
                      CopyCase{"WholeTransfers", 4 * kTransfer, 4, 5},
                      CopyCase{"TransfersAndARest", 5 * kTransfer + 1000, 5, 6}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FileCopyProgress, LargeSourceSendsAboutAHundredRisingReports) {
    TempDir dir;
    // 600 transfers spread over 100 percent steps gives 600 / 100 = 6 transfers per step. That
    // should yield exactly 100 reports rising from 1 to 100, each with a bytes-done value that is
    // a multiple of 6 * kTransfer.
    const uint64_t size = 600 * kTransfer; // 300 MiB: a report every 6 transfers
    WritePatternFile(dir / "source.bin", size);
    JobRecorder job;

    ASSERT_EQ(job.Run(dir / "source.bin", dir / "image.img"), 1);

    const auto percents = job.LoopProgress();
    ASSERT_EQ(percents.size(), 100u);
    EXPECT_EQ(percents.front(), 1u);
    EXPECT_EQ(percents.back(), 100u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_TRUE(SameContent(dir / "source.bin", dir / "image.img"));
    // Each report is followed by the bytes written so far.
    for (size_t i = 0; i + 1 < job.messages.size(); ++i) {
        if (job.messages[i].code == JOBMSG_BYTES_DONE) {
            EXPECT_EQ(job.messages[i].value % (6 * kTransfer), 0u);
        }
    }
}

// A caller that asks gets every byte written, in order, besides the usual
// messages, which are the same as without asking.
TEST(FileCopyRecord, WrittenBytesComeOnlyToACallerThatAsks) {
    TempDir dir;
    // Three full transfers and a 7-byte rest. That gives four written-data messages, one per
    // write, but only three loop reports, so the rest adds no report.
    const uint64_t size = 3 * kTransfer + 7;
    WritePatternFile(dir / "source.bin", size);
    JobRecorder asking;
    asking.AskForWrittenData();

    EXPECT_EQ(asking.Run(dir / "source.bin", dir / "image.img"), 1);

    const std::vector<uint8_t> source = ReadFileBytes(dir / "source.bin");
    // The written-data payloads, joined in arrival order, must rebuild the source byte for byte.
    EXPECT_EQ(asking.written, std::string(source.begin(), source.end()));
    EXPECT_TRUE(asking.writtenInOrder);
    EXPECT_EQ(asking.Count(JOBMSG_WRITTEN_DATA), 4u);
    EXPECT_EQ(CodesBesidesWrittenData(asking), ExpectedCodes(3));
}

struct AskCase {
    const char* name;
    bool writtenData;
    bool sourceSize;
    friend void PrintTo(const AskCase& c, std::ostream* out) { *out << c.name; }
};

class FileCopyAsking : public ::testing::TestWithParam<AskCase> {};

// The optional messages come only to a caller that asks, the source's
// logical size once, right after the source message; the others are the
// same as without asking.
TEST_P(FileCopyAsking, SendsWhatWasAskedForBesidesTheUsualMessages) {
    const AskCase& c = GetParam();
    TempDir dir;
    const uint64_t size = 3 * kTransfer + 7;
    WritePatternFile(dir / "source.bin", size);
    JobRecorder job;
    if (c.writtenData)
        job.AskForWrittenData();
    if (c.sourceSize)
        job.AskForSourceSize();

    EXPECT_EQ(job.Run(dir / "source.bin", dir / "image.img"), 1);

    std::vector<uintptr_t> expected = ExpectedCodes(3);
    // Position 2 is right after the opening progress and source messages. The source size is sent
    // once, before any loop report.
    if (c.sourceSize)
        expected.insert(expected.begin() + 2, JOBMSG_SOURCE_SIZE);
    EXPECT_EQ(CodesBesidesWrittenData(job), expected);
    EXPECT_EQ(job.Count(JOBMSG_WRITTEN_DATA), c.writtenData ? 4u : 0u);
    EXPECT_EQ(job.Value(JOBMSG_SOURCE_SIZE), c.sourceSize ? size : UINT64_MAX); // MAX: none sent
}

INSTANTIATE_TEST_SUITE_P(Answers, FileCopyAsking,
                         ::testing::Values(AskCase{"Nothing", false, false},
                                           AskCase{"WrittenData", true, false},
                                           AskCase{"SourceSize", false, true},
                                           AskCase{"Both", true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A source without a file system the engine can map is read whole, and
// the one map sent says why: none was recognised, or this build reads none.
TEST(FileCopyRecord, UsedOnlyOfASourceWithoutAFileSystemCopiesEveryByteAndSaysWhy) {
    TempDir dir;
    const uint64_t size = 3 * kTransfer + 512;
    WritePatternFile(dir / "source.bin", size);
    JobRecorder job;
    job.AskForUsedOnly();

    EXPECT_EQ(job.Run(dir / "source.bin", dir / "image.img"), 1);

    EXPECT_TRUE(SameContent(dir / "source.bin", dir / "image.img"));
    ASSERT_EQ(job.volumes.size(), 1u);
    // Only one map is sent, and it covers the whole source from offset 0, with every byte counted
    // as used and none skipped.
    const VorlikVolumeMap& map = job.volumes[0].map;
#ifdef _WIN32
    EXPECT_EQ(map.whole, static_cast<uint32_t>(VORLIK_VOLUME_NOT_MAPPED_HERE));
#else
    EXPECT_EQ(map.whole, static_cast<uint32_t>(VORLIK_VOLUME_NO_FILE_SYSTEM));
#endif
    EXPECT_EQ(map.offset, 0u);
    EXPECT_EQ(map.size, size);
    EXPECT_EQ(map.usedBytes, size);
    EXPECT_EQ(map.skippedBytes, 0u);
    EXPECT_EQ(map.number, 0u);
    EXPECT_EQ(job.volumes[0].fileSystem, "");
    std::vector<uintptr_t> expected = ExpectedCodes(3);
    // The volume map takes the same slot as the source size, right after the source message.
    expected.insert(expected.begin() + 2, JOBMSG_VOLUME_MAP);
    EXPECT_EQ(CodesBesidesWrittenData(job), expected);
}

TEST(FileCopyRecord, NullCallbackStillCopies) {
    TempDir dir;
    WritePatternFile(dir / "source.bin", 3 * kTransfer + 7);
    const std::u16string src = Wide(dir / "source.bin"), dst = Wide(dir / "image.img");
    // The record has a null callback and a zero context. A result of 1 and a matching image show
    // the copy runs without anyone receiving messages.
    JobRecord record{src.c_str(), nullptr, 0, dst.c_str(), nullptr, 0};
    ScrambleJobRecord(&record);

    EXPECT_EQ(EngineRunJob(&record), 1);
    EXPECT_TRUE(SameContent(dir / "source.bin", dir / "image.img"));
}

TEST(FileCopyRecord, ReservedSlotIsIgnoredAndRecordLeftUnchanged) {
    TempDir dir;
    WritePatternFile(dir / "source.bin", kTransfer + 1);
    const std::u16string src = Wide(dir / "source.bin"), dst = Wide(dir / "image.img");
    JobRecorder job;
    const TOptionsStruct options{0xAB};
    // The third field holds an arbitrary nonzero value. The job must still succeed with it, and
    // the bytewise copy taken below must match the record after the run.
    JobRecord record{src.c_str(),
                     &options,
                     static_cast<intptr_t>(0x7FFF1234),
                     dst.c_str(),
                     &JobRecorder::Callback,
                     reinterpret_cast<uintptr_t>(&job)};
    ScrambleJobRecord(&record);
    JobRecord before;
    std::memcpy(&before, &record, sizeof record);

    EXPECT_EQ(EngineRunJob(&record), 1);

    // Comparing bytes, not fields, catches any write into the record, including into padding.
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
    EXPECT_TRUE(SameContent(dir / "source.bin", dir / "image.img"));
    // Each callback must receive the context given in the record. An empty list would make the
    // loop below pass vacuously, so emptiness is asserted first.
    ASSERT_FALSE(job.callbackContexts.empty());
    for (const uintptr_t context : job.callbackContexts)
        EXPECT_EQ(context, reinterpret_cast<uintptr_t>(&job));
}

TEST(FileCopyRecord, ExistingDestinationFileIsReplaced) {
    TempDir dir;
    WritePatternFile(dir / "source.bin", 1000);
    // The old destination is five transfers long and the source only 1000 bytes. The size check
    // shows the old tail is cut off rather than left behind the new data.
    WritePatternFile(dir / "image.img", 5 * kTransfer);
    JobRecorder job;

    EXPECT_EQ(job.Run(dir / "source.bin", dir / "image.img"), 1);
    EXPECT_EQ(fs::file_size(dir / "image.img"), 1000u);
}

} // namespace
