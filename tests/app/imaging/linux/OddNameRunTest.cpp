// File names as the system allows them, through the real main window: a
// name that is no UTF-8 is carried byte for byte from the command line and
// the fields to the engine and back, and shown with visible escapes; a
// name's control characters cannot forge a line of the log.
#include "../RestoreWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "LogText.h"
#include "LoopDisk.h"
#include "PathBytes.h"
#include "QtPrinters.h"
#include "StartArguments.h"
#include "TempDir.h"

#include <QComboBox>

#include <filesystem>
#include <set>
#include <string>

namespace {

using Answer = MessageService::Answer;
using testsupport::MustRun;
using testsupport::Quote;

constexpr uint64_t kMiB = 1 << 20;

class OddNameRun : public LoopDiskWindow<RestoreWindow> {
  protected:
    void SetUpDisks() override { AttachDisk(16 * kMiB, ""); }

    std::string Folder() const { return m_dir.Path().string() + '/'; }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string Sha256(const std::string& path, uint64_t bytes) const {
        return MustRun("head -c " + std::to_string(bytes) + " " + Quote(path) + " | sha256sum");
    }
};

TEST_F(OddNameRun, AWindowStartedWithANameThatIsNoUtf8RestoresFromIt) {
    const std::string image = Folder() + "bad\xff\xfename.img";
    MustRun("head -c " + std::to_string(8 * kMiB) + " /dev/urandom > " + Quote(image));
    const char* argv[] = {"tolvane", image.c_str()};

    EXPECT_FALSE(StartWithArguments(*form, StartArgumentsOf(2, argv)));

    const QString carried = PathFromBytes(QByteArray::fromStdString(image));
    ASSERT_EQ(Child<TDragEdit>("txtRestoreSrcFile")->text(), carried);
    Click("btnRestoreDstRefresh");
    apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Device());
    messages.answers = {Answer::Yes};
    Click("btnRestore");

    EXPECT_TRUE(messages.Texts("error").isEmpty()) << messages.Texts("error").join('\n');
    EXPECT_EQ(Sha256(disk->Device(), 8 * kMiB), Sha256(image, 8 * kMiB));
    const QString shown = QString::fromStdString(Folder()) + "bad\\xFF\\xFEname.img";
    EXPECT_EQ(form->LogLines().at(2),
              "Source image file: '" + shown + "'; Total size: 8,388,608 bytes");
    EXPECT_EQ(Names(), (std::set<std::string>{"disk.img", "bad\xff\xfename.img"}));
}

TEST_F(OddNameRun, ClonesIntoANameThatIsNoUtf8AndNoOtherFile) {
    MustRun("head -c " + std::to_string(16 * kMiB) + " /dev/urandom > " + Quote(disk->Device()));
    Click("btnRepairTab");
    Click("btnSrcRefresh");
    apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), disk->Device());
    const std::string image = Folder() + "out\xe9.img";
    SetOutput(PathFromBytes(QByteArray::fromStdString(image)));

    Click("btnRepair");

    EXPECT_TRUE(messages.Texts("error").isEmpty()) << messages.Texts("error").join('\n');
    EXPECT_TRUE(testsupport::SameContent(disk->Device(), image));
    // The check after writing leaves the image's checksum beside it, under
    // the image's own bytes, and naming them.
    EXPECT_EQ(Names(), (std::set<std::string>{"disk.img", "out\xe9.img", "out\xe9.img.sha256"}));
    EXPECT_EQ(MustRun("cd " + Quote(Folder()) + " && sha256sum -c " + Quote("out\xe9.img.sha256")),
              "out\xe9.img: OK\n");
    EXPECT_EQ(form->LogLines().at(3),
              "Output image file as: '" + QString::fromStdString(Folder()) + "out\\xE9.img'");
}

// Warning 1 asks about an existing output: a name with a line break shows
// it as "\n", in the question and in every line of the saved log.
TEST_F(OddNameRun, ALineBreakInANameCannotForgeALogLine) {
    Click("btnRepairTab");
    const std::string output = Folder() + "line1\nline2.img";
    MustRun("printf old > " + Quote(output));
    SetSource("Hard disk 99");
    SetOutput(QString::fromStdString(output));
    messages.answers = {Answer::No};

    Click("btnRepair");
    ASSERT_TRUE(form->SaveLogFile(QString::fromStdString(Folder() + "saved.log"), true));

    const QString shown = QString::fromStdString(Folder()) + "line1\\nline2.img";
    EXPECT_EQ(messages.Texts("confirm"),
              QStringList{"Warning 1: A file named 'line1\\nline2.img' already exists. "
                          "Overwrite it?"});
    const QStringList saved =
        QString::fromStdString(MustRun("cat " + Quote(Folder() + "saved.log"))).split('\n');
    EXPECT_TRUE(saved.contains("Output image file as: '" + shown + "'")) << saved.join('\n');
    EXPECT_FALSE(saved.contains("line2.img'"));
}

} // namespace
