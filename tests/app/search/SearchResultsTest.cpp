// The result list's model: files appended in blocks become rows in the order
// walked, with the texts of each column, however the blocks split a folder.
#include "SearchResults.h"

#include "host/WalkPath.h"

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
        EXPECT_EQ(Text(results, row, TSearchResults::Name), host::FromWalkPath(file.name));
        EXPECT_EQ(Text(results, row, TSearchResults::Directory),
                  host::FromWalkPath(file.directory));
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
    // A name that is no UTF-8 reads as the file system's text for it.
    EXPECT_EQ(Text(results, 3, TSearchResults::Name), QStringLiteral(u"f\uFFFDnf.img"));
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

} // namespace
