#include "SearchResults.h"

#include "SearchConsts.h"

#include <QLocale>
#include <QRegularExpression>

using namespace search_text;

TSearchResults::TSearchResults(QObject* parent) : QAbstractTableModel(parent) {}

void TSearchResults::Append(const QList<TFoundFile>& files) {
    if (files.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(files.size()) - 1);
    m_rows.insert(m_rows.end(), files.begin(), files.end());
    endInsertRows();
}

void TSearchResults::Clear() {
    beginResetModel();
    m_rows = {};
    endResetModel();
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
    if (role == Qt::DisplayRole)
        return Text(m_rows[size_t(index.row())], index.column());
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
    static const char* const kTitles[ColumnCount] = {kColumnName,         kColumnDirectory,
                                                     kColumnSize,         kColumnCreated,
                                                     kColumnLastAccessed, kColumnLastModified};
    return section >= 0 && section < ColumnCount ? tr(kTitles[section]) : QVariant();
}

QString TSearchResults::Text(const TFoundFile& file, int column) const {
    switch (column) {
    case Name:
        return file.FileName;
    case Directory:
        return file.Directory;
    case Size:
        return QString::number(file.FileSize);
    case Created:
        return TimeText(file.CreateDate);
    case LastAccessed:
        return TimeText(file.LastAccess);
    case LastModified:
        return TimeText(file.LastModified);
    default:
        return {};
    }
}

QString TSearchResults::TimeText(const QDateTime& utcTime) {
    static const QRegularExpression kTimeZone(QStringLiteral(R"(\s*\bt+\b)"));
    const QDateTime time = utcTime.toLocalTime();
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(kTimeZone);
    return locale.toString(time.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(time.time(), timeFormat);
}
