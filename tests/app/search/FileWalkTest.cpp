// The walk over a tree the test builds: what it reports, and that every
// folder and file is reached once whatever leads to it twice.
#include "SearchTree.h"

#include "QtPrinters.h"
#include "host/FileWalk.h"

#include "FaultyFile.h"

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>

namespace {

using searchtest::DeepChain;
using searchtest::SearchTree;

class Recorder : public host::WalkListener {
  public:
    bool StopRequested() override {
        // With stopAfterFolders = 3, this turns true once a fourth folder has been entered (4 >
        // 3), so the walk sees at most four folders. The default of -1 short-circuits before the
        // cast, so it never stops.
        return stopAfterFolders >= 0 && folders.size() > size_t(stopAfterFolders);
    }
    void FolderEntered(const std::string& path) override {
        // The path is recorded before onFolder runs, so a hook that samples state sees this folder
        // already counted.
        folders.push_back(path);
        if (onFolder)
            onFolder();
    }
    void FileFound(host::WalkedFile&& file) override { files.push_back(std::move(file)); }
    void StartFolderFailed(const std::string& path, const std::string& reason) override {
        failedStarts.push_back(path + ": " + reason);
    }
    void FolderUnreadable(const std::string& path, const std::string& reason) override {
        unreadable.push_back(path + ": " + reason);
    }

    // Found files as paths relative to `root`, sorted.
    QStringList Relative(const QString& root) const {
        QStringList paths;
        for (const host::WalkedFile& file : files) {
            const QString directory = QString::fromStdString(file.directory);
            // A file in "<root>/a/b/c" named "deep.img" becomes "a/b/c/deep.img", and one directly
            // in the root becomes "top.img".
            paths << QDir(root).relativeFilePath(directory + u'/' +
                                                 QString::fromStdString(file.name));
        }
        // Sorting makes the comparison independent of the order in which the walk happens to reach
        // folders.
        paths.sort();
        return paths;
    }

    long stopAfterFolders = -1;
    // Runs at every folder entry; the deep-chain test uses it to sample the descriptor count while
    // the walk is inside.
    std::function<void()> onFolder;
    std::vector<std::string> folders;
    std::vector<host::WalkedFile> files;
    std::vector<std::string> failedStarts;
    std::vector<std::string> unreadable;
};

// Roots are converted with QFile::encodeName into the byte paths the walk takes. Every other
// request field keeps its WalkRequest default until a test overrides it.
host::WalkRequest RequestFor(const QStringList& roots, const char* mask = "*.img") {
    host::WalkRequest request;
    for (const QString& root : roots)
        request.roots.push_back(QFile::encodeName(root).toStdString());
    request.mask = TNameMask(mask);
    return request;
}

// Folders are walked once, whatever leads to them twice; files are listed by
// path, so a link to an image and a second hard link are files of their own.
TEST(FileWalk, ListsEveryPathOnceAndWalksEveryFolderOnce) {
    SearchTree tree;
    tree.File("top.img", 10);
    tree.File("a/UPPER.IMG");
    tree.File("a/Mixed.Img");
    tree.File("a/b/c/deep.img");
    // Does not end in ".img", so the mask leaves it out; "a/b/img" below lacks the dot and is left
    // out as well.
    tree.File("a/b/not-image.img.bak");
    tree.File("a/b/img");
    // Kept: the star may match nothing, so ".img" alone fits "*.img".
    tree.File("a/.img");
    // A folder whose name fits the mask is walked into but never listed as a file.
    tree.Folder("a/folder.img");
    tree.File("a/folder.img/inside.img");
    tree.Link("a/b/loop", "../.."); // a link back up: not followed
    tree.Link("a/b/self", ".");
    tree.Link("a/linked.img", "../top.img"); // the same file under a second name
    // A second name for the inode of top.img; because files are listed by path, it appears as its
    // own entry.
    ASSERT_EQ(::link(QFile::encodeName(tree.Path("top.img")).constData(),
                     QFile::encodeName(tree.Path("a/b/hard.img")).constData()),
              0);
    // Neither the dangling link nor the link to a folder appears among the files.
    tree.Link("a/dangling.img", "nowhere.img");
    tree.Link("a/to-folder.img", "folder.img");

    Recorder recorder;
    // Overlapping start folders: the root, a folder inside it, the root again.
    EXPECT_TRUE(host::WalkFolders(RequestFor({tree.Root(), tree.Path("a/b"), tree.Root() + "/"}),
                                  recorder));

    // Eight paths: the mask drops the .bak, "img" and folder names, and the dangling and folder
    // links are left out.
    EXPECT_EQ(recorder.Relative(tree.Root()),
              (QStringList{"a/.img", "a/Mixed.Img", "a/UPPER.IMG", "a/b/c/deep.img", "a/b/hard.img",
                           "a/folder.img/inside.img", "a/linked.img", "top.img"}));
    std::vector<std::string> folders = recorder.folders;
    std::sort(folders.begin(), folders.end());
    // After sorting, any folder path reported twice sits next to its copy, so adjacent_find
    // catches it.
    EXPECT_EQ(std::adjacent_find(folders.begin(), folders.end()), folders.end())
        << "a folder was walked twice";
    // A count of five also catches the root given again with a trailing slash, which a differently
    // spelled path would raise to six.
    EXPECT_EQ(folders.size(), 5u); // root, a, a/b, a/b/c, a/folder.img
}

TEST(FileWalk, ReportsSizeTimesAndFolderAsWalked) {
    SearchTree tree;
    const QString file = tree.File("sub/disk.img", 4096);
    // utimensat takes access first, then modification; the values differ so that a swap in the
    // walk would fail the test.
    const timespec times[2] = {{1'600'000'000, 0}, {1'500'000'000, 0}}; // access, modification
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);

    Recorder recorder;
    EXPECT_TRUE(host::WalkFolders(RequestFor({tree.Root()}), recorder));

    ASSERT_EQ(recorder.files.size(), 1u);
    const host::WalkedFile& found = recorder.files[0];
    EXPECT_EQ(found.directory, QFile::encodeName(tree.Path("sub")).toStdString());
    EXPECT_EQ(found.name, "disk.img");
    EXPECT_EQ(found.size, 4096);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(found.accessed), 1'600'000'000);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(found.modified), 1'500'000'000);
    // Only the archive bit is checked here; the other bits depend on owner and mode, as the
    // FileAttributes cases show.
    EXPECT_NE(found.attributes & host::kAttrArchive, 0u);
}

// Gives a time_point comparable with the accessed and modified fields of a WalkedFile.
std::chrono::system_clock::time_point FromSeconds(time_t seconds) {
    return std::chrono::system_clock::from_time_t(seconds);
}

// Asked for names alone, the walk reports a regular file by its folder
// entry, its size and times left to be looked up by path afterwards, also
// where the path is longer than the system takes at once. A link is still
// looked at to tell where it leads, which brings its target's details.
TEST(FileWalk, NamesAloneLeaveSizeAndTimesToTheLookUp) {
    SearchTree tree(searchtest::LargeTreeBase());
    const QByteArray disk = QFile::encodeName(tree.File("disk.img", 4096));
    const timespec times[2] = {{1'600'000'000, 0}, {1'500'000'000, 0}}; // access, modification
    ASSERT_EQ(::utimensat(AT_FDCWD, disk.constData(), times, 0), 0);
    tree.Link("linked.img", "disk.img");
    tree.Link("dangling.img", "nowhere.img");
    tree.Folder("folder.img");
    tree.Link("to-folder.img", "folder.img");
    // The chain contributes the one image, level119.img, whose folder path the test later expects
    // to exceed 4096 bytes.
    DeepChain chain(tree.Path("chain"), 120, 40, {119}, {});
    auto request = RequestFor({tree.Root()});
    request.detailsNeeded = false;

    Recorder recorder;
    EXPECT_TRUE(host::WalkFolders(request, recorder));

    // Three files: disk.img, the link linked.img and the chain's image; the dangling link and the
    // folder link are not listed.
    ASSERT_EQ(recorder.files.size(), 3u) << recorder.Relative(tree.Root()).join(' ').toStdString();
    for (const host::WalkedFile& walked : recorder.files) {
        SCOPED_TRACE(walked.name);
        const bool isLink = walked.name == "linked.img";
        // Only the link's details are filled in during the walk, because telling where it leads
        // already brings its target's size and times.
        EXPECT_EQ(walked.detailsKnown, isLink);
        EXPECT_EQ(walked.size, isLink ? 4096 : 0);
        host::WalkedFile file = walked;
        // The look-up works from directory and name, and must succeed even for the chain's path of
        // more than 4096 bytes.
        ASSERT_TRUE(host::LookUpSizeAndTimes(file));
        if (walked.name == "level119.img") {
            EXPECT_GT(file.directory.size(), 4096u);
            // The chain's image got its times when the test made it, so it only needs to be later
            // than the times set on disk.img.
            EXPECT_GT(file.modified, FromSeconds(1'600'000'000)); // made just now
            continue;
        }
        EXPECT_EQ(file.size, 4096);
        EXPECT_EQ(file.accessed, FromSeconds(1'600'000'000));
        EXPECT_EQ(file.modified, FromSeconds(1'500'000'000));
    }
}

// A file gone, or no longer a regular file, since it was found has nothing
// to look up.
TEST(FileWalk, LookUpFailsForAFileNoLongerThere) {
    SearchTree tree;
    tree.Folder("now-a-folder.img");
    for (const char* name : {"gone.img", "now-a-folder.img"}) {
        host::WalkedFile file;
        file.directory = QFile::encodeName(tree.Root()).toStdString();
        file.name = name;
        file.size = 7;
        // Failure leaves the fields untouched: the size stays at the 7 set above.
        EXPECT_FALSE(host::LookUpSizeAndTimes(file)) << name;
        EXPECT_EQ(file.size, 7) << name;
    }
}

TEST(FileWalk, WithoutSubfoldersOnlyTheStartFolders) {
    SearchTree tree;
    tree.File("top.img");
    tree.File("sub/below.img");
    host::WalkRequest request = RequestFor({tree.Root()});
    request.recurse = false;
    Recorder recorder;
    EXPECT_TRUE(host::WalkFolders(request, recorder));
    // Only the start folder's own files appear, so sub/below.img is missing.
    EXPECT_EQ(recorder.Relative(tree.Root()), QStringList{"top.img"});
}

TEST(FileWalk, StartFoldersThatCannotBeWalkedAreReportedWithTheirReason) {
    SearchTree tree;
    tree.File("x.img");
    Recorder recorder;
    EXPECT_TRUE(host::WalkFolders(
        RequestFor({tree.Path("missing"), tree.Path("x.img"), tree.Root()}), recorder));
    EXPECT_EQ(recorder.Relative(tree.Root()), QStringList{"x.img"});
    const std::string missing = QFile::encodeName(tree.Path("missing")).toStdString();
    const std::string file = QFile::encodeName(tree.Path("x.img")).toStdString();
    // Start failures come in the order the roots were given and carry the system's error text; the
    // valid root is still walked.
    EXPECT_EQ(recorder.failedStarts,
              (std::vector<std::string>{missing + ": No such file or directory",
                                        file + ": Not a directory"}));
    // A start that cannot be walked is reported through StartFolderFailed, not FolderUnreadable.
    EXPECT_TRUE(recorder.unreadable.empty());
}

TEST(FileWalk, StopEndsTheWalkEarly) {
    SearchTree tree;
    // Twenty subfolders with one image each, so an early stop leaves files unfound.
    for (int i = 0; i < 20; ++i)
        tree.File(QString("d%1/x.img").arg(i));
    Recorder recorder;
    recorder.stopAfterFolders = 3;
    EXPECT_FALSE(host::WalkFolders(RequestFor({tree.Root()}), recorder));
    EXPECT_LE(recorder.folders.size(), 4u);
    // Stopping after the fourth folder cannot have reached all twenty files.
    EXPECT_LT(recorder.files.size(), 20u);
}

TEST(FileWalk, SkippedFileSystemsAreNotEnteredBelowTheStart) {
    SearchTree tree;
    tree.File("top.img");
    tree.File("sub/below.img");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(tree.Root()).constData(), &st), 0);
    host::WalkRequest request = RequestFor({tree.Root()});
    // Any folder below the start on that device is skipped, so sub/below.img goes unlisted.
    request.skippedFileSystems = {st.st_dev}; // the start folder itself is walked
    Recorder recorder;
    EXPECT_TRUE(host::WalkFolders(request, recorder));
    EXPECT_EQ(recorder.Relative(tree.Root()), QStringList{"top.img"});
}

// As root, folder permissions do not hold; the walk then runs in a child
// process under an unprivileged user.
TEST(FileWalk, UnreadableFoldersArePassedOver) {
    SearchTree tree;
    tree.File("open/a.img");
    tree.File("locked/b.img");
    tree.File("open/after/c.img");
    ::chmod(QFile::encodeName(tree.Root()).constData(), 0755);
    tree.Lock("locked");

    // The result reads as the completed flag plus text such as "1 open/a.img,open/after/c.img":
    // the unreadable count, then the found paths.
    const auto walk = [&] {
        Recorder recorder;
        const bool completed = host::WalkFolders(RequestFor({tree.Root()}), recorder);
        return std::make_pair(completed, QString::number(recorder.unreadable.size()) + u' ' +
                                             recorder.Relative(tree.Root()).join(u','));
    };
    if (::geteuid() != 0) {
        const auto [completed, found] = walk();
        EXPECT_TRUE(completed);
        // One unreadable folder, "locked"; its image is missing, while "open/after" is still
        // reached.
        EXPECT_EQ(found, "1 open/a.img,open/after/c.img");
        return;
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // Exit code 2 marks the failure to drop to uid and gid 65534; without the drop, root would
        // read the locked folder.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const auto [completed, found] = walk();
        // The child prefixes its own completed flag, so the parent expects "1 1 …": completed,
        // then one unreadable folder.
        const QByteArray text = (completed ? "1 " : "0 ") + found.toUtf8();
        const ssize_t written = ::write(pipeFds[1], text.constData(), text.size());
        ::_exit(written == text.size() ? 0 : 3);
    }
    ::close(pipeFds[1]);
    // Zero-filled, with room kept for the terminator; at most 255 bytes are read.
    char buffer[256] = {};
    const ssize_t length = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The status is checked before the text, so an exit of 2 or 3 reports the child's failure
    // rather than a wrong string.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(QString::fromUtf8(buffer, length), "1 1 open/a.img,open/after/c.img");
}

// Lists /proc/self/fd, and the test uses the count only relative to its value before the walk.
int OpenDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// Neither the depth of a folder nor the length of its path keeps it from
// the walk; the descriptors the walk holds open stay bounded all the same.
TEST(FileWalk, FindsImagesHoweverDeepAndLongTheirPaths) {
    SearchTree tree(searchtest::LargeTreeBase());
    DeepChain chain(tree.Path("chain"), 300, 40, {0, 10, 63, 64, 65, 70, 150, 299},
                    {5, 64, 140, 250});
    Recorder recorder;
    const int before = OpenDescriptors();
    int most = before;
    // Sampled at every folder entry, so `most` ends as the peak number of descriptors held inside
    // the walk.
    recorder.onFolder = [&] { most = std::max(most, OpenDescriptors()); };

    EXPECT_TRUE(host::WalkFolders(RequestFor({tree.Root()}), recorder));

    std::set<std::string> found;
    size_t longest = 0;
    for (const host::WalkedFile& file : recorder.files) {
        found.insert(file.name);
        longest = std::max(longest, file.directory.size());
    }
    EXPECT_EQ(found, chain.images);
    EXPECT_EQ(recorder.files.size(), chain.images.size());
    // The longest folder path exceeds 8192 bytes, well beyond what one system call takes.
    EXPECT_GT(longest, 2u * 4096) << "the chain is not deeper than a path may be long";
    EXPECT_TRUE(recorder.unreadable.empty());
    // The walk may add at most 130 descriptors at its peak, and all of them are closed again once
    // it returns.
    EXPECT_LE(most - before, 130) << "the walk holds a descriptor per level";
    EXPECT_EQ(OpenDescriptors(), before);
}

// A stalled FUSE file system hangs any call that reaches it, a stat too:
// a mount point passed by is not touched.
TEST(FileWalk, SkippedMountPointIsNotTouched) {
    if (const std::string reason = testsupport::FuseUnavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    SearchTree tree;
    tree.File("a.img");
    testsupport::FaultyFile fuse(QFile::encodeName(tree.Path("mnt")).toStdString(), 4096, {});
    // An empty failure text means the mount came up.
    ASSERT_EQ(fuse.Failure(), "");
    struct stat st {};
    // The stat has to come before Stall, since afterwards any stat of the mount point would hang.
    ASSERT_EQ(::stat(fuse.MountPoint().c_str(), &st), 0);
    host::WalkRequest request = RequestFor({tree.Root()});
    request.skippedFileSystems = {st.st_dev};
    request.skippedMountPoints = {fuse.MountPoint().string()};
    // Stalls only after the request is complete, so nothing in the test itself touches the stalled
    // mount.
    fuse.Stall();

    Recorder recorder;
    std::promise<bool> walked;
    // The walk runs on its own thread so that a hang becomes a 20-second timeout instead of a
    // blocked test.
    std::thread walker([&] { walked.set_value(host::WalkFolders(request, recorder)); });
    const auto ended = walked.get_future().wait_for(std::chrono::seconds(20));
    // Resume must precede the join: a walker stuck in the mount would otherwise block the join
    // forever.
    fuse.Resume(); // lets a walk that went in end
    walker.join();

    ASSERT_EQ(ended, std::future_status::ready) << "the walk touched the stalled mount";
    EXPECT_EQ(recorder.Relative(tree.Root()), QStringList{"a.img"});
}

// A bind mount shows the same folders under a second path: walked once.
TEST(FileWalk, BindMountedFolderIsWalkedOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "bind mounts need root";
    SearchTree tree;
    tree.File("real/x.img");
    tree.Folder("mirror");
    if (::mount(QFile::encodeName(tree.Path("real")).constData(),
                QFile::encodeName(tree.Path("mirror")).constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mount refused: " << std::strerror(errno);
    Recorder recorder;
    const bool completed = host::WalkFolders(RequestFor({tree.Root()}), recorder);
    ::umount2(QFile::encodeName(tree.Path("mirror")).constData(), MNT_DETACH);
    EXPECT_TRUE(completed);
    // x.img is visible under both real and mirror but is listed once, since the bind-mounted
    // folder is walked once.
    EXPECT_EQ(recorder.files.size(), 1u);
}

struct AttributeCase {
    const char* name;
    const char* file;
    mode_t mode;
    uid_t owner; // -1: as created
    uint32_t expected;
    // Lets gtest print each case by its name.
    friend void PrintTo(const AttributeCase& c, std::ostream* out) { *out << c.name; }
};

class FileAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(FileAttributes, FollowTheFileAndItsOwner) {
    const AttributeCase& c = GetParam();
    if (c.owner != uid_t(-1) && ::geteuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    SearchTree tree;
    const QByteArray path = QFile::encodeName(tree.File(c.file));
    ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
    if (c.owner != uid_t(-1)) {
        ASSERT_EQ(::chown(path.constData(), c.owner, gid_t(-1)), 0);
    }
    host::WalkRequest request = RequestFor({tree.Root()});
    // A home folder that does not exist keeps every test file outside the home, which matters for
    // the system bit.
    request.homeFolder = "/nonexistent-home";
    Recorder recorder;
    host::WalkFolders(request, recorder);
    ASSERT_EQ(recorder.files.size(), 1u);
    // Files made by root outside the home folder are the system's own.
    const uint32_t system =
        c.owner == uid_t(-1) && ::geteuid() == 0 ? uint32_t{host::kAttrSystem} : 0u;
    // Run as root, the Plain case expects Archive | System, because root created the file outside
    // the home folder.
    EXPECT_EQ(recorder.files[0].attributes, c.expected | system);
}

// The lambda supplies each case's name, giving test names such as
// Cases/FileAttributes.FollowTheFileAndItsOwner/Plain.
INSTANTIATE_TEST_SUITE_P(Cases, FileAttributes,
                         ::testing::Values(AttributeCase{"Plain", "plain.img", 0644, uid_t(-1),
                                                         host::kAttrArchive},
                                           AttributeCase{"NoWriteBits", "ro.img", 0444, uid_t(-1),
                                                         host::kAttrArchive | host::kAttrReadOnly},
                                           AttributeCase{"DotName", ".hidden.img", 0644, uid_t(-1),
                                                         host::kAttrArchive | host::kAttrHidden},
                                           AttributeCase{"OwnedByRoot", "root.img", 0644, 0,
                                                         host::kAttrArchive | host::kAttrSystem},
                                           AttributeCase{"OwnedByAnother", "other.img", 0644, 65534,
                                                         host::kAttrArchive}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Telling read-only costs a second lookup of every file: a walk that does
// not need it leaves it clear, and the other attributes as they are.
TEST(FileAttributes, ReadOnlyIsLeftClearUnlessNeeded) {
    SearchTree tree;
    // The leading dot makes the file hidden, and mode 0444 makes it read-only.
    ASSERT_EQ(::chmod(QFile::encodeName(tree.File(".ro.img")).constData(), 0444), 0);
    host::WalkRequest request = RequestFor({tree.Root()});
    // With the tree root as home, root's files are not marked system, so the expected bits match
    // under any user.
    request.homeFolder = QFile::encodeName(tree.Root()).toStdString();
    for (const bool needed : {true, false}) {
        request.readOnlyNeeded = needed;
        Recorder recorder;
        host::WalkFolders(request, recorder);
        ASSERT_EQ(recorder.files.size(), 1u);
        // Only the read-only bit depends on readOnlyNeeded; archive and hidden are set either way.
        EXPECT_EQ(recorder.files[0].attributes,
                  host::kAttrArchive | host::kAttrHidden | (needed ? host::kAttrReadOnly : 0u))
            << "read-only needed: " << needed;
    }
}

TEST(FileAttributes, RootsFilesInsideTheHomeFolderAreNotTheSystems) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs files owned by root";
    SearchTree tree;
    tree.File("home/user/x.img");
    host::WalkRequest request = RequestFor({tree.Root()});
    // The file lies below this home folder, so even as a root-owned file it must lack the system
    // bit.
    request.homeFolder = QFile::encodeName(tree.Path("home/user/")).toStdString();
    Recorder recorder;
    host::WalkFolders(request, recorder);
    ASSERT_EQ(recorder.files.size(), 1u);
    EXPECT_EQ(recorder.files[0].attributes & host::kAttrSystem, 0u);
}

struct MaskCase {
    const char* mask;
    const char* name;
    bool matches;
};

TEST(NameMask, MatchesWithoutRegardToCase) {
    // An empty mask and ";" match everything, yet "*.img;" does not match disk.gz; "?" takes
    // exactly one character, and "a*b*c" has to try a later "b".
    const MaskCase cases[] = {
        {"*.img", "disk.img", true},
        {"*.img", "DISK.IMG", true},
        {"*.img", "a.iMg", true},
        {"*.img", ".img", true},
        {"*.img", "img", false},
        {"*.img", "disk.img.bak", false},
        {"*.img", "disk.im", false},
        {"*.img", "disk_img", false},
        {"d?sk*.IMG", "disk-1.img", true},
        {"d?sk*.IMG", "dsk.img", false},
        {"*", "anything", true},
        {"", "anything", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXc", false},
        // A list: any of its masks.
        {"*.img;*.img.xz", "disk.IMG.XZ", true},
        {"*.img;*.img.xz", "disk.img", true},
        {"*.img;*.img.xz", "disk.xz", false},
        {"*.img;;d?sk*", "DUSKY", true},
        {"*.img;", "disk.gz", false},
        {";", "anything", true},
    };
    // A failure names the mask and the name, since all cases share one loop.
    for (const MaskCase& c : cases)
        EXPECT_EQ(TNameMask(c.mask).Matches(c.name), c.matches) << c.mask << " / " << c.name;
}

} // namespace
