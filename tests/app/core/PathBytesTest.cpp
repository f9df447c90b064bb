#include "PathBytes.h"

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// A text of UTF-16 code units as written, unpaired surrogates included.
QString Units(std::u16string_view units) {
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

struct BytesCase {
    const char* name;
    QByteArray bytes;
    friend void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }
};

class PathBytesRoundTrip : public ::testing::TestWithParam<BytesCase> {};

// Whatever bytes a name holds come back from the text unchanged.
TEST_P(PathBytesRoundTrip, GivesBackEveryByte) {
    const QByteArray& bytes = GetParam().bytes;
    EXPECT_EQ(PathToBytes(PathFromBytes(bytes)), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PathBytesRoundTrip,
    ::testing::Values(BytesCase{"Ascii", "/tmp/plain.img"},
                      BytesCase{"Utf8", "/tmp/caf\xc3\xa9 \xf0\x9f\x92\xbe.img"},
                      BytesCase{"Latin1", "/tmp/bad\xff\xfename.img"},
                      BytesCase{"LoneLead", "\xc3"}, BytesCase{"LoneContinuation", "\x80x"},
                      BytesCase{"TruncatedFourBytes", "\xf0\x9f\x92"},
                      // Forms a lax decoder takes as characters.
                      BytesCase{"Overlong", "\xc0\xaf"}, BytesCase{"OverlongThree", "\xe0\x80\xaf"},
                      BytesCase{"EncodedSurrogate", "\xed\xb2\x80"},
                      BytesCase{"PastUnicode", "\xf4\x90\x80\x80"},
                      BytesCase{"ControlBytes", QByteArray("a\nb\r\x01\x7f", 6)},
                      BytesCase{"LeadingByteOrderMark", "\xef\xbb\xbfname.img"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PathFromBytes, DecodesUtf8AsQtDoesAndEachOtherByteAsItsEscape) {
    EXPECT_EQ(PathFromBytes("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(PathFromBytes("a\xff\xc3"), Units(u"a\xDCFF\xDCC3"));
    EXPECT_EQ(EscapedPathByte(u'\xDCFF'), 0xFF);
    EXPECT_EQ(EscapedPathByte(u'\xDC7F'), std::nullopt);
    EXPECT_EQ(EscapedPathByte(u'\xFF'), std::nullopt);
}

TEST(PathToBytes, APairOfSurrogatesIsOneCharacter) {
    EXPECT_EQ(PathToBytes(QString::fromUtf8("\xf0\x9f\x92\xbe")), QByteArray("\xf0\x9f\x92\xbe"));
    // A surrogate that stands for no byte cannot be written: U+FFFD, as Qt.
    EXPECT_EQ(PathToBytes(Units(u"a\xD800")), QByteArray("a\xef\xbf\xbd"));
}

// The name the system lists is the name that opens the file.
TEST(PathBytes, ANameListedByTheSystemOpensItsFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray name = "bad\xff\xfename.img";
    const QByteArray full = QFile::encodeName(folder.path()) + '/' + name;
    const int created = ::open(full.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(created, 0);
    ::close(created);

    DIR* listing = ::opendir(QFile::encodeName(folder.path()).constData());
    ASSERT_NE(listing, nullptr);
    QString listed;
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] != '.')
            listed = PathFromBytes(entry->d_name);
    }
    ::closedir(listing);

    const int opened = ::open(PathToBytes(folder.path() + u'/' + listed).constData(), O_RDONLY);
    EXPECT_GE(opened, 0);
    if (opened >= 0)
        ::close(opened);
    // Qt cannot remove what it cannot name: the system's calls do.
    std::filesystem::remove_all(QFile::encodeName(folder.path()).toStdString());
}

} // namespace
