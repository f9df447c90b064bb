// The search window's result list as a model: one compact row per found
// file, the texts made only for the rows the view shows, rows added a block
// at a time. The names lie end to end in one buffer, as the walk gave them,
// and the rows of a folder share its text, so hundreds of thousands of rows
// take little more memory than their paths, and adding a row makes no text.
// A file the walk found by name alone has its size and times looked up the
// first time they are asked for, and kept.
#pragma once

#include "FileSearch.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class TSearchResults : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Name, Directory, Size, Created, LastAccessed, LastModified, ColumnCount };

    explicit TSearchResults(QObject* parent = nullptr);

    // The files in the order walked, as rows after those there are.
    void Append(const std::vector<host::WalkedFile>& files);
    void Clear();
    TFoundFile File(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The locale's short date and long time, in local time, without the
    // time zone.
    static QString TimeText(const QDateTime& time);

  private:
    enum class Details : uint8_t { Known, NotLookedUp, Gone };
    // Size and times are filled in when first asked for, hence mutable.
    struct Row {
        mutable int64_t size;
        mutable int64_t created; // milliseconds since the epoch
        mutable int64_t accessed;
        mutable int64_t modified;
        uint64_t nameOffset; // in m_names
        uint32_t folder;     // in m_folders
        uint16_t nameLength; // a name is at most a few hundred bytes
        mutable Details details;
    };

    QString NameOf(const Row& row) const;
    QString Text(const Row& row, int column) const;
    // The row with its size and times known, unless the file is gone.
    const Row& Detailed(int row) const;

    // Grows without moving the rows it has: no pause as the list gets long.
    std::deque<Row> m_rows;
    std::string m_names;
    QStringList m_folders;
    // The same folders as walked: the paths by which sizes and times are
    // looked up, whatever their bytes.
    std::vector<std::string> m_walkedFolders;
};
