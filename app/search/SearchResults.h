// The search window's result list as a model: one compact row per found
// file, the texts made only for the rows the view shows, rows added a batch
// at a time. Holds hundreds of thousands of rows in little more memory
// than their paths.
#pragma once

#include "FileSearch.h"

#include <QAbstractTableModel>
#include <QList>

#include <deque>

class TSearchResults : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Name, Directory, Size, Created, LastAccessed, LastModified, ColumnCount };

    explicit TSearchResults(QObject* parent = nullptr);

    void Append(const QList<TFoundFile>& files);
    void Clear();
    const TFoundFile& File(int row) const { return m_rows[size_t(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The locale's short date and long time, in local time, without the
    // time zone.
    static QString TimeText(const QDateTime& time);

  private:
    QString Text(const TFoundFile& file, int column) const;

    // Grows without moving the rows it has: no pause as the list gets long.
    std::deque<TFoundFile> m_rows;
};
