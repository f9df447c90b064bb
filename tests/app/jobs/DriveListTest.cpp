/*
 * Checks how TDriveList pairs each display name with an internal device name, and two helpers
 * built on it. GetInternalName maps a display name to the first entry whose name matches it
 * exactly. GetBareDisplayName drops a folder prefix only when the last part begins with "Hard
 * disk". GetSrcSize measures a text through a matching entry's device, or else as a plain file.
 */
#include "SpecUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Two entries share a display name so the lookup can show that it takes the first; the first entry
// carries a leading slash like a mounted partition.
TDriveList SampleList() {
    TDriveList list;
    list.Append(QStringLiteral("/  (Fixed Drive) (465.76 GB)"), QStringLiteral("/dev/sda1"));
    list.Append(QStringLiteral("Hard disk 1  (465.76 GB)"), QStringLiteral("/dev/sda"));
    list.Append(QStringLiteral("Hard disk 1  (465.76 GB)"), QStringLiteral("/dev/sdb"));
    return list;
}

TEST(GetInternalName, MapsTheFirstExactDisplayName) {
    const TDriveList list = SampleList();
    EXPECT_EQ(list.GetInternalName(QStringLiteral("/  (Fixed Drive) (465.76 GB)")),
              QStringLiteral("/dev/sda1"));
    EXPECT_EQ(list.GetInternalName(QStringLiteral("Hard disk 1  (465.76 GB)")),
              QStringLiteral("/dev/sda"));
    // Matching is case-sensitive and whole: a different case, a prefix or an empty text all give
    // an empty QString.
    EXPECT_EQ(list.GetInternalName(QStringLiteral("hard disk 1  (465.76 GB)")), QString());
    EXPECT_EQ(list.GetInternalName(QStringLiteral("Hard disk 1")), QString());
    EXPECT_EQ(list.GetInternalName(QString()), QString());
}

TEST(DriveList, ClearEmptiesBothLists) {
    TDriveList list = SampleList();
    ASSERT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // The public InternalNames list must be emptied along with the count so the two stay in step.
    EXPECT_TRUE(list.InternalNames.isEmpty());
}

struct BareCase {
    const char* text;
    const char* bare;
};

// Names the case in test names and failure messages.
void PrintTo(const BareCase& c, std::ostream* out) {
    *out << c.text;
}

class GetBareDisplayNameTest : public ::testing::TestWithParam<BareCase> {};

TEST_P(GetBareDisplayNameTest, TakesADisksNameOutOfAPath) {
    EXPECT_EQ(GetBareDisplayName(QString::fromLatin1(GetParam().text)),
              QString::fromLatin1(GetParam().bare));
}

// A fixed-drive name keeps its slash, a lowercase "hard disk" or the cut-off "Hard dis" keeps its
// folder, and any last part that starts with "Hard disk", even an image file, loses it.
INSTANTIATE_TEST_SUITE_P(
    Texts, GetBareDisplayNameTest,
    ::testing::Values(BareCase{"/work/Hard disk 1  (465.76 GB)", "Hard disk 1  (465.76 GB)"},
                      BareCase{"Hard disk 2  (1.00 GB)", "Hard disk 2  (1.00 GB)"},
                      BareCase{"/mnt/data  (Fixed Drive) (1.00 GB)",
                               "/mnt/data  (Fixed Drive) (1.00 GB)"},
                      BareCase{"/work/hard disk 1  (1.00 GB)", "/work/hard disk 1  (1.00 GB)"},
                      BareCase{"/work/Hard dis", "/work/Hard dis"},
                      BareCase{"/work/Hard disk image.img", "Hard disk image.img"},
                      BareCase{"", ""}));

TEST(GetSrcSize, ATextThatNamesNoEntryIsMeasuredAsAFile) {
    QTemporaryDir dir;
    // Its name begins like a disk's, but no display name matches it.
    const QString file = dir.path() + QStringLiteral("/Hard disk 9.img");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(1000, 'x'));
    out.close();
    const TDriveList list = SampleList();
    // The text matches no display name, so its size is the file's 1000 bytes.
    EXPECT_EQ(GetSrcSize(list, file), 1000);
    EXPECT_EQ(GetSrcSize(list, dir.path() + QStringLiteral("/missing.img")), 0);
    // A missing file and a directory both measure 0.
    EXPECT_EQ(GetSrcSize(list, dir.path()), 0);
}

TEST(GetSrcSize, AnEntryWhoseDeviceIsGoneMeasuresZero) {
    TDriveList list;
    list.Append(QStringLiteral("Hard disk 1  (1.00 MB)"), QStringLiteral("/dev/no-such-disk"));
    // Stripped of "/work/", the text names the entry, so its device is measured; that device is
    // missing, giving 0 with no fallback to a file.
    EXPECT_EQ(GetSrcSize(list, QStringLiteral("/work/Hard disk 1  (1.00 MB)")), 0);
}

} // namespace
