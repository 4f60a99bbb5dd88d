#pragma once
// The lines of the import log, as a list model for the import window's log
// view. An import of 20,000 rows writes some 40,000 lines, and the window
// keeps them until the next import: they are held here as UTF-8 in one
// buffer with the end of each line (some 50 bytes a line), where a text
// document took about 300 bytes a line in blocks, fragments and layouts.
// Lines are added in batches (one row insertion each) and read back whole.
#include <QAbstractListModel>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class TImportLog : public QAbstractListModel {
public:
    explicit TImportLog(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void Append(const QStringList& lines);
    void Clear();
    std::string Line(int i) const;
    // Every line, each ended by a line break but the last.
    std::string Text() const;

private:
    std::string m_Bytes;
    std::vector<std::uint32_t> m_Ends;
};
