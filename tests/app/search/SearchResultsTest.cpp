// The result list's model: files appended in blocks become rows in the order
// walked, with the texts of each column, however the blocks split a folder.
#include "SearchResults.h"
#include "ShownText.h"

#include "SearchTree.h"
#include "host/WalkPath.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

host::WalkedFile Walked(const std::string& directory, const std::string& name, int64_t size,
                        int64_t modifiedMs) {
    host::WalkedFile file;
    file.directory = directory;
    file.name = name;
    file.size = size;
    file.created = system_clock::time_point(milliseconds(modifiedMs - 2000));
    file.accessed = system_clock::time_point(milliseconds(modifiedMs + 1000));
    file.modified = system_clock::time_point(milliseconds(modifiedMs));
    return file;
}

QString Text(const TSearchResults& results, int row, int column) {
    return results.index(row, column).data().toString();
}

// Three blocks: the first folder runs on into the second block, the third
// block holds one file of a folder met again, and one name is no UTF-8.
const std::vector<std::vector<host::WalkedFile>> kBlocks{
    {Walked("/srv/a", "one.img", 1, 1700000000000), Walked("/srv/a", "two.img", 22, 1700000001000)},
    {Walked("/srv/a", "three.img", 333, 1700000002000),
     Walked("/srv/b c", "f\xfcnf.img", 4444, 1700000003000),
     Walked("/srv/b c", "six.img", 55555, 1700000004000)},
    {Walked("/srv/a", "seven.img", 0, 1700000005000)},
};

std::vector<host::WalkedFile> AllFiles() {
    std::vector<host::WalkedFile> files;
    for (const auto& block : kBlocks)
        files.insert(files.end(), block.begin(), block.end());
    return files;
}

TEST(SearchResults, BlocksBecomeRowsInTheOrderWalkedWithEveryColumn) {
    TSearchResults results;
    for (const auto& block : kBlocks)
        results.Append(block);

    const std::vector<host::WalkedFile> files = AllFiles();
    ASSERT_EQ(results.rowCount(), static_cast<int>(files.size()));
    for (int row = 0; row < results.rowCount(); ++row) {
        const host::WalkedFile& file = files[size_t(row)];
        SCOPED_TRACE(row);
        EXPECT_EQ(Text(results, row, TSearchResults::Name),
                  ShownText(host::FromWalkPath(file.name)));
        EXPECT_EQ(Text(results, row, TSearchResults::Directory),
                  ShownText(host::FromWalkPath(file.directory)));
        EXPECT_EQ(Text(results, row, TSearchResults::Size), QString::number(file.size));
        const auto time = [](system_clock::time_point point) {
            return TSearchResults::TimeText(QDateTime::fromMSecsSinceEpoch(
                std::chrono::duration_cast<milliseconds>(point.time_since_epoch()).count(),
                Qt::UTC));
        };
        EXPECT_EQ(Text(results, row, TSearchResults::Created), time(file.created));
        EXPECT_EQ(Text(results, row, TSearchResults::LastAccessed), time(file.accessed));
        EXPECT_EQ(Text(results, row, TSearchResults::LastModified), time(file.modified));

        const TFoundFile found = results.File(row);
        EXPECT_EQ(found.Directory, host::FromWalkPath(file.directory));
        EXPECT_EQ(found.FileName, host::FromWalkPath(file.name));
        EXPECT_EQ(found.FileSize, file.size);
        EXPECT_EQ(
            found.LastModified.toMSecsSinceEpoch(),
            std::chrono::duration_cast<milliseconds>(file.modified.time_since_epoch()).count());
    }
    // A name that is no UTF-8 shows its odd byte as a visible escape.
    EXPECT_EQ(Text(results, 3, TSearchResults::Name), QStringLiteral("f\\xFCnf.img"));
}

// The view hears of each block once, as rows after those it has.
TEST(SearchResults, EachBlockIsOneInsertionAtTheEnd) {
    TSearchResults results;
    QSignalSpy inserted(&results, &QAbstractItemModel::rowsInserted);
    for (const auto& block : kBlocks)
        results.Append(block);
    results.Append({});

    ASSERT_EQ(inserted.size(), static_cast<qsizetype>(kBlocks.size()));
    int first = 0;
    for (size_t block = 0; block < kBlocks.size(); ++block) {
        const int last = first + static_cast<int>(kBlocks[block].size()) - 1;
        EXPECT_EQ(inserted[qsizetype(block)][1].toInt(), first);
        EXPECT_EQ(inserted[qsizetype(block)][2].toInt(), last);
        first = last + 1;
    }
}

TEST(SearchResults, ClearForgetsTheRowsAndTheLastFolder) {
    TSearchResults results;
    results.Append(kBlocks[0]);
    results.Clear();
    EXPECT_EQ(results.rowCount(), 0);
    results.Append({Walked("/srv/a", "again.img", 7, 1700000009000)});
    ASSERT_EQ(results.rowCount(), 1);
    EXPECT_EQ(Text(results, 0, TSearchResults::Directory), "/srv/a");
    EXPECT_EQ(Text(results, 0, TSearchResults::Name), "again.img");
}

// A row of a file the walk found by name alone.
host::WalkedFile ByName(const QString& path) {
    const QFileInfo info(path);
    host::WalkedFile file;
    file.directory = host::ToWalkPath(info.path());
    file.name = host::ToWalkPath(info.fileName());
    file.detailsKnown = false;
    return file;
}

struct ShownFile {
    const char* name;
    qint64 size;
    time_t accessed;
    time_t modified;
};

// Rows of files found by name alone show each file's own size and times, as
// the file system has them, and hand them on with the file.
TEST(SearchResults, FilesFoundByNameAloneShowTheirTrueSizeAndTimes) {
    const ShownFile kFiles[] = {
        {"empty.img", 0, 1'600'000'000, 1'500'000'000},
        {"small.img", 1, 1'700'000'000, 1'400'000'000},
        {"big.img", 3'000'000'000, 1'650'000'000, 1'650'000'000},
        {"old.img", 512, 86'400, 3'600},
    };
    searchtest::SearchTree tree;
    std::vector<host::WalkedFile> found;
    for (const ShownFile& shown : kFiles) {
        const QString path = tree.File(shown.name, shown.size);
        const timespec times[2] = {{shown.accessed, 0}, {shown.modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        found.push_back(ByName(path));
    }
    TSearchResults results;
    results.Append(found);

    const auto time = [](time_t seconds) {
        return TSearchResults::TimeText(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    };
    for (int row = 0; row < results.rowCount(); ++row) {
        const ShownFile& shown = kFiles[row];
        SCOPED_TRACE(shown.name);
        const QFileInfo info(tree.Path(shown.name));
        const QDateTime created =
            info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
        EXPECT_EQ(Text(results, row, TSearchResults::Name), shown.name);
        EXPECT_EQ(Text(results, row, TSearchResults::Size), QString::number(shown.size));
        EXPECT_EQ(Text(results, row, TSearchResults::Created),
                  TSearchResults::TimeText(created.toUTC()));
        EXPECT_EQ(Text(results, row, TSearchResults::LastAccessed), time(shown.accessed));
        EXPECT_EQ(Text(results, row, TSearchResults::LastModified), time(shown.modified));

        const TFoundFile file = results.File(row);
        EXPECT_EQ(file.FileSize, shown.size);
        EXPECT_EQ(file.LastAccess.toSecsSinceEpoch(), shown.accessed);
        EXPECT_EQ(file.LastModified.toSecsSinceEpoch(), shown.modified);
    }
}

// A row's size and times are looked up once, when first asked for: a file
// that grows later keeps the row it was shown with, and a file gone before
// it was shown has no size or times, but its name.
TEST(SearchResults, SizeAndTimesAreLookedUpOnceWhenFirstAskedFor) {
    searchtest::SearchTree tree;
    const QString kept = tree.File("kept.img", 10);
    const QString gone = tree.File("gone.img", 20);
    TSearchResults results;
    results.Append({ByName(kept), ByName(gone)});

    EXPECT_EQ(Text(results, 0, TSearchResults::Size), "10");
    ASSERT_TRUE(QFile::resize(kept, 30));
    ASSERT_TRUE(QFile::remove(gone));

    EXPECT_EQ(Text(results, 0, TSearchResults::Size), "10");
    EXPECT_EQ(results.File(0).FileSize, 10);
    EXPECT_EQ(Text(results, 1, TSearchResults::Name), "gone.img");
    for (const int column : {TSearchResults::Size, TSearchResults::Created,
                             TSearchResults::LastAccessed, TSearchResults::LastModified})
        EXPECT_EQ(Text(results, 1, column), QString()) << column;
    const TFoundFile file = results.File(1);
    EXPECT_EQ(file.FileName, "gone.img");
    EXPECT_FALSE(file.LastModified.isValid());
}

} // namespace
