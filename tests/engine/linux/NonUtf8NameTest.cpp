// Names that are no UTF-8 through the exported interface: the caller gives
// each such byte as an unpaired surrogate, U+DC80 to U+DCFF, and the job
// opens the file of exactly those bytes, and no other.
#include "JobRecorder.h"
#include "TempDir.h"

#include "vorlik/Vorlik.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The caller's text of a name's bytes, as the program carries it.
std::u16string Carried(const std::string& bytes) {
    std::u16string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x80 ? static_cast<char16_t>(byte) : static_cast<char16_t>(0xDC00 + byte);
    }
    return text;
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(NonUtf8Name, ClonesIntoAndRestoresFromTheNameGivenByteForByte) {
    TempDir dir;
    const std::string folder = dir.Path().string() + '/';
    const std::string source = "source\xe9.bin";
    const std::string image = "bad\xff\xfename.img";
    const std::string restored = "back\xfe.bin";
    WritePatternFile(folder + source, 3 * 512 * 1024 + 7);

    JobRecorder clone;
    EXPECT_EQ(clone.Run(Carried(folder + source), Carried(folder + image), nullptr), 1)
        << clone.Text(JOBMSG_LOG_TEXT);
    JobRecorder restore;
    EXPECT_EQ(restore.Run(Carried(folder + image), Carried(folder + restored), nullptr), 1)
        << restore.Text(JOBMSG_LOG_TEXT);

    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{source, image, restored}));
    EXPECT_TRUE(SameContent(folder + source, folder + image));
    EXPECT_TRUE(SameContent(folder + source, folder + restored));
}

TEST(NonUtf8Name, AMissingSourceWritesNothing) {
    TempDir dir;
    JobRecorder job;
    const std::u16string missing = Carried(dir.Path().string() + "/gone\xff.img");

    EXPECT_EQ(job.Run(missing, Carried(dir.Path().string() + "/x.img"), nullptr), 0);

    EXPECT_TRUE(Names(dir.Path()).empty());
}

} // namespace
