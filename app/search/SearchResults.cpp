/*
 * Keeps every found file as a compact row that refers to its name by offset and length in one
 * shared byte buffer and to its folder by index. Append adds a batch of walked files as one row
 * insertion, and Clear drops everything in a single model reset. Name and folder texts are built
 * only when a view asks for them. Size and times come either from the walk or from one file-system
 * lookup made by Detailed the first time a size or time cell, or File, needs them; the result is
 * stored in the row's mutable fields.
 */
#include "SearchResults.h"

#include "PathBytes.h"
#include "SearchConsts.h"
#include "ShownText.h"
#include "host/WalkPath.h"

#include <QLocale>
#include <QRegularExpression>

using namespace search_text;

TSearchResults::TSearchResults(QObject* parent) : QAbstractTableModel(parent) {}

namespace {

// Stored times are UTC milliseconds; TimeText converts them to local time only for display.
QDateTime FromMSecs(int64_t msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

int64_t MSecsSinceEpoch(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace

// Returns early on an empty batch, since beginInsertRows needs last to be at least first. Example:
// with 10 rows and a batch of 3, rows 10 to 12 are announced and then filled.
void TSearchResults::Append(const std::vector<host::WalkedFile>& files) {
    if (files.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(files.size()) - 1);
    for (const host::WalkedFile& file : files) {
        // Files arrive folder by folder.
        if (m_walkedFolders.empty() || file.directory != m_walkedFolders.back()) {
            m_walkedFolders.push_back(file.directory);
            m_folders << host::FromWalkPath(file.directory);
        }
        // nameOffset is the buffer's length before this name is added, so it points at the name's
        // first byte; the folder index is the entry just pushed or matched.
        m_rows.push_back({file.size, MSecsSinceEpoch(file.created), MSecsSinceEpoch(file.accessed),
                          MSecsSinceEpoch(file.modified), m_names.size(),
                          static_cast<uint32_t>(m_folders.size() - 1),
                          static_cast<uint16_t>(file.name.size()),
                          file.detailsKnown ? Details::Known : Details::NotLookedUp});
        m_names += file.name;
    }
    endInsertRows();
}

void TSearchResults::Clear() {
    beginResetModel();
    m_rows = {};
    m_names = {};
    m_folders = {};
    m_walkedFolders = {};
    endResetModel();
}

// One look at the file system per row, on the window thread: only for the
// rows a view shows or the window asks for, never for every row found.
const TSearchResults::Row& TSearchResults::Detailed(int index) const {
    // The index is not checked here, so callers must pass an existing row.
    const Row& row = m_rows[size_t(index)];
    // Known rows and Gone rows return without a lookup, so a failed lookup is never retried.
    if (row.details != Details::NotLookedUp)
        return row;
    host::WalkedFile file;
    // The lookup uses the walked bytes rather than the display text, so it reaches the same file
    // whatever encoding its name is in.
    file.directory = m_walkedFolders[row.folder];
    file.name = m_names.substr(row.nameOffset, row.nameLength);
    if (!host::LookUpSizeAndTimes(file)) {
        row.details = Details::Gone;
        return row;
    }
    row.size = file.size;
    row.created = MSecsSinceEpoch(file.created);
    row.accessed = MSecsSinceEpoch(file.accessed);
    row.modified = MSecsSinceEpoch(file.modified);
    row.details = Details::Known;
    return row;
}

TFoundFile TSearchResults::File(int row) const {
    const Row& found = Detailed(row);
    TFoundFile file;
    file.Directory = m_folders[found.folder];
    file.FileName = NameOf(found);
    // A gone file keeps TFoundFile's defaults for size and times.
    if (found.details == Details::Gone)
        return file; // no size, and no times
    file.FileSize = found.size;
    file.CreateDate = FromMSecs(found.created);
    file.LastAccess = FromMSecs(found.accessed);
    file.LastModified = FromMSecs(found.modified);
    return file;
}

QString TSearchResults::NameOf(const Row& row) const {
    return host::FromWalkPath(m_names.substr(row.nameOffset, row.nameLength));
}

int TSearchResults::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TSearchResults::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TSearchResults::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    // Name and Directory cells read the stored row directly; only size and time cells go through
    // Detailed, so scrolling past those two columns triggers no lookups.
    if (role == Qt::DisplayRole)
        return Text(index.column() == Name || index.column() == Directory
                        ? m_rows[size_t(index.row())]
                        : Detailed(index.row()),
                    index.column());
    if (role == Qt::TextAlignmentRole && index.column() == Size)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TSearchResults::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole && section == Size)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Titles follow the Column enum order and are translated on every call.
    static const char* const kTitles[ColumnCount] = {kColumnName,         kColumnDirectory,
                                                     kColumnSize,         kColumnCreated,
                                                     kColumnLastAccessed, kColumnLastModified};
    return section >= 0 && section < ColumnCount ? tr(kTitles[section]) : QVariant();
}

QString TSearchResults::Text(const Row& row, int column) const {
    switch (column) {
    case Name:
        return ShownText(NameOf(row));
    case Directory:
        return ShownText(m_folders[row.folder]);
    }
    // Name and folder are returned first, so a gone file still shows where it was.
    if (row.details == Details::Gone)
        return {}; // a file gone since it was found has no size or times to show
    switch (column) {
    case Size:
        // Plain digits with no locale grouping, e.g. 1536 shows as "1536".
        return QString::number(row.size);
    case Created:
        return TimeText(FromMSecs(row.created));
    case LastAccessed:
        return TimeText(FromMSecs(row.accessed));
    case LastModified:
        return TimeText(FromMSecs(row.modified));
    default:
        return {};
    }
}

QString TSearchResults::TimeText(const QDateTime& utcTime) {
    // Removes a standalone run of 't', Qt's time-zone token, together with the spaces before it:
    // "h:mm:ss AP t" becomes "h:mm:ss AP".
    static const QRegularExpression kTimeZone(QStringLiteral(R"(\s*\bt+\b)"));
    // Converted before splitting, so the date and the time both refer to the same local moment.
    const QDateTime time = utcTime.toLocalTime();
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(kTimeZone);
    return locale.toString(time.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(time.time(), timeFormat);
}
