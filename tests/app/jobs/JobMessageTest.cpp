// The engine's messages decoded once for every front end: each code's value
// read while it is valid, and whole sequences as the engine sends them
// turned into the job's outcome.
#include "JobMessage.h"

#include "JobOutcome.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Kind = JobMessage::Kind;

// One message as the engine sends it: the code and the value its parameter
// points at (a percent, a count, a text, or the size of a written piece).
struct Sent {
    uintptr_t code;
    uint64_t value = 0;
    const char16_t* text = nullptr;
};

// Calls the decoder with a parameter that points at the value, as the
// engine's callback receives it; the value dies when the call returns.
JobMessage Decode(const Sent& sent) {
    static const unsigned char kPiece[4] = {1, 2, 3, 4};
    const uint8_t percent = static_cast<uint8_t>(sent.value);
    const uint64_t count = sent.value;
    const VorlikWrittenData written{kPiece, 4096, sent.value};
    const void* param = &count;
    if (sent.code == JOBMSG_QUERY_ABORT)
        param = nullptr;
    else if (sent.code == JOBMSG_PROGRESS)
        param = &percent;
    else if (sent.code == JOBMSG_WRITTEN_DATA)
        param = &written;
    else if (sent.text)
        param = sent.text;
    return DecodeJobMessage(sent.code, reinterpret_cast<uintptr_t>(param));
}

TEST(JobMessage, EachCodeIsDecodedWithItsValue) {
    const JobMessage progress = Decode({JOBMSG_PROGRESS, 42});
    EXPECT_EQ(progress.kind, Kind::Progress);
    EXPECT_EQ(progress.percent, 42);

    for (const auto& [code, kind] : {std::pair{JOBMSG_BYTES_DONE, Kind::BytesDone},
                                     {JOBMSG_TOTAL_BYTES, Kind::TotalBytes},
                                     {JOBMSG_BAD_SECTORS, Kind::BadSectors},
                                     {JOBMSG_SOURCE_SIZE, Kind::SourceSize}}) {
        const JobMessage count = Decode({static_cast<uintptr_t>(code), 5ull << 32});
        EXPECT_EQ(count.kind, kind) << code;
        EXPECT_EQ(count.count, 5ull << 32) << code;
    }

    const JobMessage source = Decode({JOBMSG_SOURCE, 0, u"Fehler \u00fc\r\n2"});
    EXPECT_EQ(source.kind, Kind::Source);
    EXPECT_EQ(source.text, QString::fromUtf16(u"Fehler \u00fc\r\n2"));
    // The engine breaks its texts with CR LF; a name's own line break or
    // control character in them shows as an escape.
    for (const auto& [code, kind] :
         {std::pair{JOBMSG_LOG_TEXT, Kind::LogText}, {JOBMSG_MESSAGE_BOX, Kind::MessageBox}}) {
        const JobMessage text = Decode(
            {static_cast<uintptr_t>(code), 0, u"Fehler \u00fc 'a\nb\x1b.img'\r\n2\xDCFF"});
        EXPECT_EQ(text.kind, kind) << code;
        EXPECT_EQ(text.text, QString::fromUtf16(u"Fehler \u00fc 'a\\nb\\x1B.img'\n2\\xFF")) << code;
    }

    const JobMessage written = Decode({JOBMSG_WRITTEN_DATA, 4});
    EXPECT_EQ(written.kind, Kind::WrittenData);
    EXPECT_EQ(written.written.offset, 4096u);
    EXPECT_EQ(written.written.size, 4u);
    EXPECT_EQ(static_cast<const unsigned char*>(written.written.data)[3], 4);

    EXPECT_EQ(Decode({JOBMSG_QUERY_ABORT}).kind, Kind::StopQuery);
    EXPECT_EQ(Decode({9999, 7}).kind, Kind::Unknown);
}

// A parameter that should point at a value but is 0 is never read.
TEST(JobMessage, ANullParameterGivesAnEmptyValue) {
    for (const uintptr_t code : {JOBMSG_PROGRESS, JOBMSG_LOG_TEXT, JOBMSG_TOTAL_BYTES,
                                 JOBMSG_BAD_SECTORS, JOBMSG_WRITTEN_DATA}) {
        const JobMessage message = DecodeJobMessage(code, 0);
        EXPECT_NE(message.kind, Kind::Unknown) << code;
        EXPECT_EQ(message.count, 0u) << code;
        EXPECT_EQ(message.percent, 0) << code;
        EXPECT_TRUE(message.text.isEmpty()) << code;
        EXPECT_EQ(message.written.data, nullptr) << code;
    }
}

struct SequenceCase {
    const char* name;
    std::vector<Sent> sent;
    int32_t engineResult;
    bool stop;
    bool restore; // unreadable sectors fail the job
    bool failureReported;
    uint64_t total;
    uint64_t received;
    uint64_t badSectors;
    uint64_t expected; // the source's logical size, as the engine reported it
    bool succeeded;
    friend void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }
};

class JobMessageSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(JobMessageSequence, GivesTheJobsOutcome) {
    const SequenceCase& c = GetParam();
    JobOutcome outcome;
    outcome.Begin(c.restore);
    for (const Sent& sent : c.sent)
        outcome.Note(Decode(sent));
    outcome.engineResult = c.engineResult;
    outcome.stopRequested = c.stop;

    EXPECT_EQ(outcome.failureReported, c.failureReported);
    EXPECT_EQ(outcome.totalBytes, c.total);
    EXPECT_EQ(outcome.ReceivedBytes(), c.received);
    EXPECT_EQ(outcome.badSectors, c.badSectors);
    EXPECT_EQ(outcome.expectedBytes, c.expected);
    EXPECT_EQ(outcome.Succeeded(), c.succeeded);
}

const std::vector<Sent> kWholeCopy = {{JOBMSG_PROGRESS, 0},        {JOBMSG_SOURCE, 0, u"/dev/sdz"},
                                      {JOBMSG_SOURCE_SIZE, 4096},  {JOBMSG_QUERY_ABORT},
                                      {JOBMSG_WRITTEN_DATA, 2048}, {JOBMSG_PROGRESS, 50},
                                      {JOBMSG_BYTES_DONE, 2048},   {JOBMSG_QUERY_ABORT},
                                      {JOBMSG_WRITTEN_DATA, 2048}, {JOBMSG_TOTAL_BYTES, 4096},
                                      {JOBMSG_BAD_SECTORS, 0},     {JOBMSG_PROGRESS, 100}};

const std::vector<Sent> kCannotOpenSource = {{JOBMSG_PROGRESS, 0},
                                             {JOBMSG_SOURCE, 0, u"/dev/sdz"},
                                             {JOBMSG_LOG_TEXT, 0, u"Error 3"},
                                             {JOBMSG_MESSAGE_BOX, 0, u"Error 3"},
                                             {JOBMSG_TOTAL_BYTES, 0},
                                             {JOBMSG_BAD_SECTORS, 0},
                                             {JOBMSG_PROGRESS, 100}};

// Stopped after 3072 bytes: the total is 0 by contract.
const std::vector<Sent> kStopped = {
    {JOBMSG_PROGRESS, 0},    {JOBMSG_SOURCE, 0, u"/dev/sdz"}, {JOBMSG_SOURCE_SIZE, 8192},
    {JOBMSG_PROGRESS, 25},   {JOBMSG_BYTES_DONE, 1024},       {JOBMSG_BYTES_DONE, 3072},
    {JOBMSG_TOTAL_BYTES, 0}, {JOBMSG_BAD_SECTORS, 0},         {JOBMSG_PROGRESS, 100}};

const std::vector<Sent> kDiskFull = {{JOBMSG_PROGRESS, 0},
                                     {JOBMSG_SOURCE, 0, u"x.img"},
                                     {JOBMSG_SOURCE_SIZE, 4096},
                                     {JOBMSG_PROGRESS, 50},
                                     {JOBMSG_BYTES_DONE, 2048},
                                     {JOBMSG_LOG_TEXT, 0, u"Error 2: disk full"},
                                     {JOBMSG_MESSAGE_BOX, 0, u"Error 2: disk full"},
                                     {JOBMSG_TOTAL_BYTES, 2048},
                                     {JOBMSG_BAD_SECTORS, 0},
                                     {JOBMSG_PROGRESS, 100}};

// The source ended early without a text (a pulled disk): only the size the
// engine reported tells that the copy is short.
const std::vector<Sent> kEndedEarly = {{JOBMSG_PROGRESS, 0},       {JOBMSG_SOURCE, 0, u"/dev/sdz"},
                                       {JOBMSG_SOURCE_SIZE, 4096}, {JOBMSG_TOTAL_BYTES, 2048},
                                       {JOBMSG_BAD_SECTORS, 0},    {JOBMSG_PROGRESS, 100}};

// An image that records no decompressed size: the engine's result judges.
const std::vector<Sent> kSizeUnknown = {{JOBMSG_PROGRESS, 0},    {JOBMSG_SOURCE, 0, u"x.img.zst"},
                                        {JOBMSG_SOURCE_SIZE, 0}, {JOBMSG_TOTAL_BYTES, 2048},
                                        {JOBMSG_BAD_SECTORS, 0}, {JOBMSG_PROGRESS, 100}};

const std::vector<Sent> kFilledSectors = {
    {JOBMSG_PROGRESS, 0},       {JOBMSG_SOURCE, 0, u"/dev/sdz"}, {JOBMSG_SOURCE_SIZE, 4096},
    {JOBMSG_TOTAL_BYTES, 4096}, {JOBMSG_BAD_SECTORS, 3},         {9999, 1},
    {JOBMSG_PROGRESS, 100}};

INSTANTIATE_TEST_SUITE_P(
    AsTheEngineSendsThem, JobMessageSequence,
    ::testing::Values(
        SequenceCase{"WholeCopy", kWholeCopy, 1, false, false, false, 4096, 4096, 0, 4096, true},
        SequenceCase{"CannotOpenSource", kCannotOpenSource, 0, false, false, true, 0, 0, 0, 0,
                     false},
        SequenceCase{"Stopped", kStopped, 1, true, false, false, 0, 3072, 0, 8192, true},
        SequenceCase{"DiskFull", kDiskFull, 1, false, false, true, 2048, 2048, 0, 4096, false},
        SequenceCase{"EndedEarly", kEndedEarly, 1, false, false, false, 2048, 2048, 0, 4096, false},
        SequenceCase{"SizeUnknown", kSizeUnknown, 1, false, true, false, 2048, 2048, 0, 0, true},
        // Filled sectors keep a clone's image and fail a restore; a code
        // the program does not know changes nothing.
        SequenceCase{"FilledSectorsOfAClone", kFilledSectors, 1, false, false, false, 4096, 4096, 3,
                     4096, true},
        SequenceCase{"FilledSectorsOfARestore", kFilledSectors, 1, false, true, false, 4096, 4096,
                     3, 4096, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
