// Rescue runs of the real main window on failing loop disks of the tests'
// own: an image whose map is beside it is offered to be continued
// (Warning 7: Yes goes on from the map, No falls through to the overwrite
// question), and after a rescue the Clone page shows the map with the
// figures of the map file it left.
#include "../CloneWindowFixture.h"
#include "DriveChoice.h"

#include "MapFile.h"
#include "RescueDisk.h"
#include "RescueFiguresText.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using Answer = MessageService::Answer;
using testsupport::RescueDisk;

constexpr uint64_t kMiB = 1ull << 20;

class RescueRun : public CloneWindow {
  protected:
    void SetUp() override {
        if (const std::string why = testsupport::RescueDiskUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        CloneWindow::SetUp();
    }

    void CloneFrom(const RescueDisk& disk, const QString& output) {
        Click("btnSrcRefresh");
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), disk.Device());
        SetOutput(output);
        Click("btnRepair");
    }

    std::filesystem::path File(const QString& name) const { return Path(name).toStdString(); }

    testsupport::TempDir m_dir;
};

struct ContinueCase {
    const char* name;
    Answer answer;
    bool continued;
    friend void PrintTo(const ContinueCase& c, std::ostream* out) { *out << c.name; }
};

class RescueContinue : public RescueRun, public ::testing::WithParamInterface<ContinueCase> {};

// Marker bytes stand in the area the map says is finished: a rescue that
// goes on keeps them, one that starts over replaces them.
TEST_P(RescueContinue, AsksBeforeTheOverwriteQuestion) {
    RescueDisk disk(m_dir, {});
    ASSERT_TRUE(disk.Failure().empty()) << disk.Failure();
    const QString image = Path("rescue.img");
    std::ofstream(File("rescue.img"), std::ios::binary) << std::string(kMiB, '\xEE');
    std::ofstream(File("rescue.img.map")) << "0x100000 ?\n0x0 0x100000 +\n0x100000 0x300000 ?\n";
    messages.answers = {GetParam().answer, Answer::Yes};

    CloneFrom(disk, image);

    const QStringList questions = messages.Texts("confirm");
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions[0].startsWith("Warning 7: The image file 'rescue.img' has a rescue map"))
        << questions[0].toStdString();
    EXPECT_EQ(questions.size() > 1 && questions[1].startsWith("Warning 1:"), !GetParam().continued)
        << questions.join('\n').toStdString();
    const auto bytes = testsupport::ReadFileBytes(File("rescue.img"));
    ASSERT_EQ(bytes.size(), RescueDisk::kSize);
    for (uint64_t i = 0; i < RescueDisk::kSize; ++i) {
        const bool marker = GetParam().continued && i < kMiB;
        ASSERT_EQ(bytes[i], marker ? 0xEE : testsupport::PatternByte(i)) << "at " << i;
    }
    EXPECT_FALSE(std::filesystem::exists(File("rescue.img.map")));
    EXPECT_EQ(form->LogLines().contains("Continuing the rescue recorded in '" +
                                        Path("rescue.img.map") + "'."),
              GetParam().continued);
}

INSTANTIATE_TEST_SUITE_P(Answers, RescueContinue,
                         ::testing::Values(ContinueCase{"Yes", Answer::Yes, true},
                                           ContinueCase{"No", Answer::No, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// What the map file says, as the figures give it.
RescueStatus StatusOfMapFile(const std::filesystem::path& map) {
    RescueStatus status;
    status.phase = RescueStatus::Phase::Finished;
    for (const testsupport::MapBlock& b : testsupport::ReadMapBlocks(map)) {
        status.size += b.size;
        if (b.status == '+')
            status.rescued += b.size;
        if (b.status == '-') {
            status.badBytes += b.size;
            ++status.badAreas;
        }
    }
    return status;
}

TEST_F(RescueRun, ShowsTheMapWithTheFiguresOfTheMapFile) {
    const testsupport::Ranges unreadable = {{kMiB + 4096, kMiB + 4096 + 16 * 512},
                                            {3 * kMiB, 3 * kMiB + 512}};
    RescueDisk disk(m_dir, unreadable);
    ASSERT_TRUE(disk.Failure().empty()) << disk.Failure();

    CloneFrom(disk, Path("failing.img"));

    const auto* map = Child<QWidget>("rescueMapView");
    ASSERT_TRUE(map->isVisible());
    const RescueStatus expected = StatusOfMapFile(File("failing.img.map"));
    EXPECT_EQ(expected.badAreas, 2u);
    // The time since the last good read is the rescue's own, not the file's.
    const auto figures = [](const QString& text) { return text.section(", last good read", 0, 0); };
    EXPECT_EQ(figures(map->accessibleDescription()), figures(RescueFiguresText(expected)));
    EXPECT_TRUE(form->LogLines().contains("Rescue map: '" + Path("failing.img.map") + "'"));
    EXPECT_TRUE(form->LogLines().filter("Rescue: finished").contains(map->accessibleDescription()));
}

} // namespace
