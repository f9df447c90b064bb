// A restore of the real main window onto several loop disks: the
// drop-down's target and the further ones ticked in the list, one Warning 6
// naming all, a verdict per target, and refusals before anything is
// written.
#include "../RestoreWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DiskIdentityText.h"
#include "DriveChoice.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "RootDisk.h"
#include "SmallTmpfs.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

using Answer = MessageService::Answer;
using testsupport::LoopDisk;
using testsupport::MustRun;
using testsupport::Quote;

// 1 << 20 is an int constant widened to uint64_t, and 12 MiB keeps the image well inside each 32
// MiB disk.
constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kImageSize = 12 * kMiB;
const QString kWarning6 =
    "Warning 6: All data on destination disk/drive will be overwritten! Are you sure?";

class RestoreManyRun : public LoopDiskWindow<RestoreWindow> {
  protected:
    // Only the image is made here; each test attaches its own disks through Attach.
    void SetUpDisks() override {
        image = QString::fromStdString((m_dir / "image.img").string());
        testsupport::WritePatternFile(m_dir / "image.img", kImageSize);
        SetImage(image);
    }
    // Each disk is 32 MiB and owned by disks, so resetting an entry destroys that LoopDisk, which
    // the test uses to take a ticked disk away.
    LoopDisk& Attach(const std::filesystem::path& backing) {
        disks.push_back(std::make_unique<LoopDisk>(backing, 32 * kMiB, ""));
        return *disks.back();
    }
    // The first disk in the drop-down, every other one ticked in the list.
    QStringList ChooseTargets(const std::vector<std::string>& devices) {
        // Refreshing first lists the loop devices attached since the page was built; names come
        // back in the order of devices, index 0 being the drop-down's choice.
        Click("btnRestoreDstRefresh");
        QStringList names{
            apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), devices.front())};
        Child<QCheckBox>("chkRestoreMoreTargets")->setChecked(true);
        auto* list = Child<QListWidget>("lstRestoreMoreTargets");
        EXPECT_TRUE(list->isVisibleTo(form.get()));
        for (size_t i = 1; i < devices.size(); ++i) {
            names << apptest::DisplayNameOf(*form, devices[i]);
            // An exact match on the display name, expected once: a missing name is reported and
            // nothing is ticked for it.
            const auto items = list->findItems(names.last(), Qt::MatchExactly);
            EXPECT_EQ(items.size(), 1) << devices[i];
            if (!items.isEmpty())
                items.first()->setCheckState(Qt::Checked);
        }
        return names;
    }
    // Compares only the image's 12 MiB; the remaining 20 MiB of each disk is not part of the
    // verdict.
    std::string Bytes(const std::string& path) {
        return MustRun("head -c " + std::to_string(kImageSize) + " " + Quote(path) +
                       " | sha256sum");
    }

    QString image;
    // Declared before the disks, so that a disk on it is detached before it
    // is unmounted.
    std::unique_ptr<testsupport::SmallTmpfs> small;
    std::vector<std::unique_ptr<LoopDisk>> disks;
};

TEST_F(RestoreManyRun, WritesEveryTickedTargetAfterOneQuestion) {
    std::vector<std::string> devices;
    for (const char* name : {"a", "b", "c"})
        devices.push_back(Attach(m_dir / name).Device());
    const QStringList names = ChooseTargets(devices);

    Click("btnRestore");

    // One Warning 6 for all three targets, not one per disk.
    ASSERT_EQ(messages.Texts("confirm"), QStringList{kWarning6});
    QStringList identities;
    for (const std::string& device : devices)
        identities << TargetIdentityText(QString::fromStdString(device));
    // The question's details list each target's identity, one line per disk, in the order the
    // devices were chosen.
    EXPECT_EQ(messages.shown.first().details, identities.join('\n'));
    for (const std::string& device : devices)
        EXPECT_EQ(Bytes(device), Bytes(image.toStdString())) << device;
    const QStringList log = form->LogLines();
    for (const QString& name : names)
        EXPECT_TRUE(log.contains("'" + name + "': 12.00 MB written; the disk holds the image."))
            << log.join('\n').toStdString();
    EXPECT_EQ(messages.Texts("window"),
              QStringList{"12.00 MB in image file '" + image +
                          "' have been restored to 3 disks/drives successfully!"});
    EXPECT_TRUE(messages.Texts("error").isEmpty())
        << messages.Texts("error").join('\n').toStdString();
    // After the run the stop button has turned back into the start button.
    EXPECT_EQ(Child<QPushButton>("btnRestore")->text(), "&Start Restore");
}

// The middle disk lies on a 4 MiB file system: its writes fail, the
// others take the image, and the box names the one that failed.
TEST_F(RestoreManyRun, OneFailingTargetIsNamedAndTheOthersHoldTheImage) {
    // A 4 MiB tmpfs holds disk b's backing file, too small for the 12 MiB image written onto b.
    small = std::make_unique<testsupport::SmallTmpfs>(m_dir / "small", "4m");
    ASSERT_TRUE(small->Mounted());
    const std::vector<std::string> devices{Attach(m_dir / "a").Device(),
                                           Attach(m_dir / "small" / "b").Device(),
                                           Attach(m_dir / "c").Device()};
    const QStringList names = ChooseTargets(devices);

    Click("btnRestore");

    // The count is 2 of 3, and only names[1], disk b, is named as failed.
    EXPECT_EQ(messages.Texts("error").value(0),
              "The image was written onto 2 of 3 disks/drives; it failed on: '" + names[1] + "'.");
    EXPECT_TRUE(form->LogLines().contains("Fail to restore image data to '" + names[1] + "'!"));
    EXPECT_EQ(Bytes(devices[0]), Bytes(image.toStdString()));
    EXPECT_EQ(Bytes(devices[2]), Bytes(image.toStdString()));
}

// Refused starts, each before anything is written: the disks keep the
// zeros they were made with.
TEST_F(RestoreManyRun, RefusesBeforeWritingAnything) {
    const std::string first = Attach(m_dir / "a").Device();
    const std::string second = Attach(m_dir / "b").Device();
    // The hash of a fresh disk, taken before any click, against which the first disk is checked
    // after both refusals.
    const std::string zeros = Bytes(first);
    const QStringList names = ChooseTargets({first, second});

    // Answering No to Warning 6 aborts, and the log line joins every target name as 'A', 'B'.
    messages.answers = {Answer::No};
    Click("btnRestore");
    EXPECT_EQ(messages.Texts("confirm"), QStringList{kWarning6});
    EXPECT_TRUE(form->LogLines().contains("Abort restoring onto '" + names.join("', '") +
                                          "': nothing was written."));

    // A ticked disk removed before Start.
    disks.back().reset();
    // The second start finds the ticked disk gone and refuses before asking; the confirm count
    // stays at the one question from the first click.
    Click("btnRestore");
    EXPECT_EQ(messages.Texts("error").value(0),
              "'" + names[1] +
                  "' is no longer the disk you chose: it was removed, or another disk took its "
                  "place. Choose the target again.");
    EXPECT_EQ(messages.Texts("confirm").size(), 1);
    EXPECT_EQ(Bytes(first), zeros);
}

TEST_F(RestoreManyRun, TheSystemDiskTickedIsRefusedBeforeTheQuestion) {
    const std::string root = testsupport::RootDisk();
    if (root.empty())
        GTEST_SKIP() << "/ lies on no block device here";
    const std::string first = Attach(m_dir / "a").Device();
    const std::string zeros = Bytes(first);
    // Refreshing first lets DisplayNameOf see whether the root disk is among the listed drives
    // before it is ticked.
    Click("btnRestoreDstRefresh");
    if (apptest::DisplayNameOf(*form, root).isEmpty())
        GTEST_SKIP() << root << " is not listed";
    ChooseTargets({first, root});

    Click("btnRestore");

    // With the system disk only ticked as a further target, the whole start is refused before the
    // question, and the drop-down's disk is not written either.
    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    EXPECT_TRUE(messages.Texts("error").value(0).contains("holds the running system"))
        << messages.Texts("error").join('\n').toStdString();
    EXPECT_EQ(Bytes(first), zeros);
}

} // namespace
