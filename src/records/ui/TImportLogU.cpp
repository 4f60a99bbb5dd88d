/*
 * Stores log lines end to end in one byte buffer and finds each by two neighbouring entries of
 * m_Ends. Append and Clear change both members together, between the model's begin and end calls,
 * so attached views follow.
 */
#include "TImportLogU.h"

TImportLog::TImportLog(QObject* parent) : QAbstractListModel(parent) {}

int TImportLog::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_Ends.size());
}

QVariant TImportLog::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(m_Ends.size()))
        return QVariant();
    return QString::fromStdString(Line(index.row()));
}

std::string TImportLog::Line(int i) const
{
    if (i < 0 || size_t(i) >= m_Ends.size())
        return std::string();
    const std::uint32_t begin = i == 0 ? 0 : m_Ends[size_t(i) - 1];
    return m_Bytes.substr(begin, m_Ends[size_t(i)] - begin);
}

void TImportLog::Append(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    const int first = int(m_Ends.size());
    beginInsertRows(QModelIndex(), first, first + int(lines.size()) - 1);
    for (const QString& line : lines) {
        m_Bytes += line.toStdString();
        m_Ends.push_back(std::uint32_t(m_Bytes.size()));
    }
    endInsertRows();
}

void TImportLog::Clear()
{
    beginResetModel();
    // Swapping with an empty string releases the memory, which clear() may keep.
    std::string().swap(m_Bytes);
    std::vector<std::uint32_t>().swap(m_Ends);
    endResetModel();
}

std::string TImportLog::Text() const
{
    std::string out;
    out.reserve(m_Bytes.size() + m_Ends.size());
    for (size_t i = 0; i < m_Ends.size(); ++i) {
        if (i)
            out += '\n';
        out += Line(int(i));
    }
    return out;
}
