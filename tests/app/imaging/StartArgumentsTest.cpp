// Started with a file, as the file manager's Open With starts it: a disk
// image opens the Restore page with that image as its source; any other file
// keeps the command line's meaning (a clone of it, which asks for an output).
#include "CloneWindowFixture.h"

#include "StartArguments.h"

#include "PathBytes.h"

#include <QComboBox>

#include <fcntl.h>
#include <unistd.h>

namespace {

class StartArguments : public CloneWindow {
  protected:
    bool RestorePageShown() {
        return form->GetActiveMainTabIndex() == TMainForm::kRestorePage &&
               Child<QWidget>("palRestoreTab")->isVisible() &&
               !Child<QWidget>("palRepairTab")->isVisible();
    }
};

QByteArray SectorsEndingInBootSignature() {
    QByteArray bytes(1024, '\0');
    bytes[510] = '\x55';
    bytes[511] = '\xAA';
    return bytes;
}

struct ImageCase {
    const char* name;
    QByteArray bytes;
};

TEST_F(StartArguments, ADiskImageOpensTheRestorePageWithItAsSource) {
    const QList<ImageCase> cases{
        {"disk one Ä.img", "raw"},
        {"raspios lite.IMG.XZ", "xz"},
        {"backup.img.gz", "gzip"},
        {"card.img.zst", "zstd"},
        {"sd card.bin", SectorsEndingInBootSignature()},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Click("btnRepairTab");
        const QString image = Path(c.name);
        WriteFile(image, c.bytes);

        EXPECT_FALSE(StartWithArguments(*form, {image}));

        EXPECT_TRUE(RestorePageShown());
        EXPECT_EQ(Child<TDragEdit>("txtRestoreSrcFile")->text(), image);
        EXPECT_EQ(Child<QComboBox>("cmbRestoreDstDrives")->currentIndex(), -1);
        EXPECT_TRUE(Child<QLineEdit>("txtRestoreDstFile")->text().isEmpty());
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.first().text.toStdString();
        EXPECT_TRUE(form->LogLines().isEmpty());
    }
}

// Neither named nor laid out as an image: the file is the Clone page's
// source, and the start stops at the missing output, as it always has.
TEST_F(StartArguments, AnyOtherFileKeepsTheCommandLinesMeaning) {
    const QList<ImageCase> cases{
        {"notes.txt", "not a disk"},
        {"odd length.bin", SectorsEndingInBootSignature() + "x"},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        const QString file = Path(c.name);
        WriteFile(file, c.bytes);

        EXPECT_FALSE(StartWithArguments(*form, {file}));

        EXPECT_EQ(form->GetActiveMainTabIndex(), TMainForm::kClonePage);
        EXPECT_EQ(Child<TDragEdit>("txtSrcFile")->text(), file);
        EXPECT_TRUE(Child<TDragEdit>("txtRestoreSrcFile")->text().isEmpty());
        EXPECT_EQ(messages.Texts("information"),
                  QStringList{"Please input the output image file name!"});
    }
}

// Started with names that are no UTF-8, as Qt's own argument list would
// have them lost: each reaches its page byte for byte, and no box says the
// file cannot be opened.
TEST_F(StartArguments, ANameThatIsNoUtf8IsTakenAsItIs) {
    const QByteArray folder = QFile::encodeName(Path(QString())) + '/';
    const QByteArray image = folder + "bad\xff\xfename.img";
    const QByteArray other = folder + "notes\xe9.txt";
    for (const QByteArray& name : {image, other}) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "raw", 3), 3);
        ::close(fd);
    }
    const char* imageArgv[] = {"tolvane", image.constData()};
    const char* otherArgv[] = {"tolvane", other.constData()};

    EXPECT_FALSE(StartWithArguments(*form, StartArgumentsOf(2, imageArgv)));
    EXPECT_TRUE(RestorePageShown());
    EXPECT_EQ(PathToBytes(Child<TDragEdit>("txtRestoreSrcFile")->text()), image);
    EXPECT_TRUE(messages.shown.isEmpty());

    EXPECT_FALSE(StartWithArguments(*form, StartArgumentsOf(2, otherArgv)));
    EXPECT_EQ(PathToBytes(Child<TDragEdit>("txtSrcFile")->text()), other);
    EXPECT_EQ(messages.Texts("error"), QStringList());
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"Please input the output image file name!"});

    // Qt cannot remove what it cannot name: the system's calls do.
    ::unlink(image.constData());
    ::unlink(other.constData());
}

} // namespace
