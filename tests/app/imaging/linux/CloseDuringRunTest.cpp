// Closing the window mid-run and answering Yes, whatever page runs: the
// run stops as its stop button stops it, nothing holds the close up, the
// log ends with what the stop left, the devices are free and the window
// goes.
#include "../RestoreWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "FileLock.h"
#include "LoopDisk.h"
#include "QtPrinters.h"

#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

using Answer = MessageService::Answer;
using RunKind = TPellinMainForm::RunKind;
using testsupport::MustRun;
using testsupport::Quote;

constexpr uint64_t kMiB = 1 << 20;
const std::string kLayout = "label: dos\n,6M,L\n,6M,L\n,6M,L\n,40M,L\n";
const QString kCloseQuestion = "A run is in progress. Stop it and close Tolvane?";
const QString kWarning6 =
    "Warning 6: All data on destination disk/drive will be overwritten! Are you sure?";

class CloseDuringRun;

struct CloseCase {
    const char* name;
    RunKind kind;
    QStringList questions; // every confirmation asked, the close question last
    // What the stop left behind, beyond what every page shares.
    std::function<void(CloseDuringRun&)> check;
    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
};

class CloseDuringRun : public LoopDiskWindow<RestoreWindow>,
                       public ::testing::WithParamInterface<CloseCase> {
  public:
    using RestoreWindow::form;
    using RestoreWindow::Path;

    void SetUpDisks() override {
        AttachDisk(64 * kMiB, kLayout).FillPartitions();
        form->btnDriveRefreshClick();
    }

    QString Name(int partition) const {
        return apptest::DisplayNameOf(*form, disk->Partition(partition));
    }

    // The page's run made ready: the big partition cloned, on its own or
    // as the first of two batch entries, or an image as large as the disk
    // restored onto it.
    void Prepare(RunKind kind) {
        switch (kind) {
        case RunKind::Clone:
            Click("btnSrcRefresh");
            apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), disk->Partition(4));
            SetOutput(Path("big.img"));
            break;
        case RunKind::Batch:
            form->AddBatchEntry(Name(4), Path("big.img"));
            form->AddBatchEntry(Name(1), Path("after.img"));
            break;
        case RunKind::Restore:
            MustRun("head -c " + std::to_string(64 * kMiB) + " /dev/urandom > " +
                    Quote(Path("image.img").toStdString()));
            SetImage(Path("image.img"));
            Click("btnRestoreDstRefresh");
            apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Device());
            break;
        case RunKind::None:
            break;
        }
    }

    void Start(RunKind kind) {
        if (kind == RunKind::Clone)
            form->btnRepairClick();
        else if (kind == RunKind::Batch)
            form->btnRepairFilesClick();
        else
            form->btnRestoreClick();
    }

    QStringList Statuses() const {
        QStringList texts;
        const auto* list = Child<QTreeWidget>("FileList");
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts << list->topLevelItem(row)->text(2);
        return texts;
    }

    using LoopDiskWindow<RestoreWindow>::disk;
    bool closeAsked = false;
};

TEST_P(CloseDuringRun, AnsweredYesStopsTheRunAndCloses) {
    const CloseCase& c = GetParam();
    Prepare(c.kind);
    messages.answers = {Answer::Yes, Answer::Yes}; // Warning 6, where asked; the close
    QObject::connect(Child<QProgressBar>("Gauge"), &QProgressBar::valueChanged, form.get(),
                     [this](int value) {
                         if (value > 0 && value < 100 && !closeAsked) {
                             closeAsked = true;
                             EXPECT_FALSE(form->close());
                         }
                     });

    Start(c.kind);
    const bool closed = QTest::qWaitFor([this] { return !form->isVisible(); }, 10000);
    const bool diskFree = testsupport::CanOpenExclusively(disk->Device());

    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(diskFree);
    EXPECT_EQ(messages.Texts("confirm"), c.questions);
    EXPECT_TRUE(messages.Texts("information").isEmpty()); // nothing holds the close up
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CloseDuringRun,
    ::testing::Values(
        // The log ends complete: the stop, then what the stop left of the image.
        CloseCase{"Clone",
                  RunKind::Clone,
                  {kCloseQuestion},
                  [](CloseDuringRun& run) {
                      const QStringList log = run.form->LogLines();
                      ASSERT_GE(log.size(), 2);
                      EXPECT_EQ(log[log.size() - 2], "User aborts the cloning process.");
                      EXPECT_TRUE(log.last().startsWith("The image file '" + run.Path("big.img") +
                                                        "' is incomplete: "))
                          << log.last().toStdString();
                      EXPECT_TRUE(log.contains("Cloning process completes."));
                      EXPECT_TRUE(CanLockExclusively(run.Path("big.img")));
                      EXPECT_TRUE(testsupport::CanOpenExclusively(run.disk->Partition(4)));
                  }},
        // The running entry stops as on a stop click; no later entry starts.
        CloseCase{"Batch",
                  RunKind::Batch,
                  {kCloseQuestion},
                  [](CloseDuringRun& run) {
                      EXPECT_EQ(run.Statuses(), (QStringList{"Aborted", "Not Cloned"}));
                      EXPECT_FALSE(QFile::exists(run.Path("after.img")));
                      EXPECT_TRUE(testsupport::CanOpenExclusively(run.disk->Partition(4)));
                      EXPECT_EQ(run.form->LogLines().last(),
                                "0 drive(s) or disk(s) cloned successfully.");
                  }},
        CloseCase{"Restore",
                  RunKind::Restore,
                  {kWarning6, kCloseQuestion},
                  [](CloseDuringRun& run) {
                      // Then, when anything was written, what the disk holds.
                      const QStringList log = run.form->LogLines();
                      const qsizetype stopped = log.lastIndexOf("User aborts the restore process");
                      ASSERT_GE(stopped, 0);
                      EXPECT_GE(stopped, log.size() - 2);
                      if (stopped == log.size() - 2) {
                          EXPECT_TRUE(log.last().endsWith("; the rest is its earlier contents."))
                              << log.last().toStdString();
                      }
                  }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
