// One refresh handler keeps every drive drop-down of the window current.
#include "../CloneWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <QComboBox>

namespace {

// Each case pairs a page with its own refresh button, so the test runs once per button.
struct RefreshCase {
    const char* page;   // the page button that shows it
    const char* button; // the refresh button clicked
    // Prints the button's name instead of raw bytes when a case fails.
    friend void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.button; }
};

class DriveRefresh : public LoopDiskWindow<CloneWindow>,
                     public ::testing::WithParamInterface<RefreshCase> {
  protected:
    // Reads each entry's text in order, so the drop-down can be compared whole with the window's
    // drive list.
    QStringList Items(const char* name) {
        QStringList items;
        auto* box = Child<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

TEST_P(DriveRefresh, EitherPagesButtonRefreshesBothDropDowns) {
    // Choosing an entry in both drop-downs first lets the later index of -1 show that the refresh
    // dropped the choice.
    for (const char* name : {"cmbSrcDrives", "cmbRestoreDstDrives"})
        Child<QComboBox>(name)->setCurrentIndex(0);
    AttachDisk(4 << 20, "", "late.img");
    // The disk was attached after the window came up, so only the click can list it.
    EXPECT_TRUE(apptest::DisplayNameOf(*form, disk->Device()).isEmpty());

    // Only one page's button is clicked, yet both drop-downs must change.
    Click(GetParam().page);
    Click(GetParam().button);

    const QString display = apptest::DisplayNameOf(*form, disk->Device());
    ASSERT_FALSE(display.isEmpty()) << "the refresh did not list the new disk";
    for (const char* name : {"cmbSrcDrives", "cmbRestoreDstDrives"}) {
        EXPECT_EQ(Items(name), form->DriveList().DisplayNames) << name;
        EXPECT_EQ(Child<QComboBox>(name)->currentIndex(), -1) << name; // the user chooses again
    }
    // With no drive chosen, the fields that mirror the choice are empty too.
    EXPECT_TRUE(Child<TDragEdit>("txtSrcFile")->text().isEmpty());
    EXPECT_TRUE(Child<QLineEdit>("txtRestoreDstFile")->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, DriveRefresh,
                         ::testing::Values(RefreshCase{"btnRepairTab", "btnSrcRefresh"},
                                           RefreshCase{"btnRestoreTab", "btnRestoreDstRefresh"}),
                         [](const auto& testCase) { return std::string(testCase.param.button); });

} // namespace
