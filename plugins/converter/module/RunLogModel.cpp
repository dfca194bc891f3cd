/*
 * Keeps the log's lines and the rows they are cut into in two deques, tied together by serial
 * numbers that run without gaps. A batch enters through append, which drops the oldest lines,
 * updates the held-back row, lays the new lines out and only then inserts their rows. That order
 * matters, because row numbers depend on whether the held-back row is there.
 */
#include "RunLogModel.h"

namespace converter {

RunLogModel::RunLogModel(Layout layout, QObject* parent) : QAbstractListModel(parent), m_layout(std::move(layout)) {}

int RunLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : noticeRows() + int(m_rows.size());
}

int RunLogModel::lineOfRow(int row) const
{
    // With the held-back row shown and m_firstSerial 100, row 3 is m_rows[2]; if its serial is
    // 101, it belongs to m_lines[1].
    const int at = row - noticeRows();
    if (at < 0 || at >= int(m_rows.size()))
        return -1;
    return int(m_rows.at(std::size_t(at)).serial - m_firstSerial);
}

QString RunLogModel::noticeText() const
{
    if (m_heldBack == 0)
        return {};
    const QString count = m_heldBack == 1 ? QStringLiteral("1 earlier line is") : QStringLiteral("%1 earlier lines are").arg(m_heldBack);
    return count + QStringLiteral(" not shown here") + m_wholeLogText;
}

QVariant RunLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int line = lineOfRow(index.row());
    switch (role) {
    case Qt::DisplayRole: return line < 0 ? noticeText() : m_rows.at(std::size_t(index.row() - noticeRows())).text;
    case LevelRole: return line < 0 ? NoticeLevel : m_lines.at(std::size_t(line)).level;
    case LineRole: return line < 0 ? noticeText() : m_lines.at(std::size_t(line)).text;
    default: return {};
    }
}

void RunLogModel::setWholeLogText(const QString& text)
{
    m_wholeLogText = text;
    if (m_heldBack > 0)
        emit dataChanged(index(0), index(0));
}

// The oldest lines go, and the held-back row counts them.
void RunLogModel::dropOldest(qint64 count)
{
    // Only lines and rows go here; append adds the number to m_heldBack afterwards.
    count = std::min<qint64>(count, qint64(m_lines.size()));
    if (count > 0) {
        const qint64 firstKept = m_firstSerial + count;
        int rows = 0;
        // Rows are in serial order, so the ones to drop are all in front: for serials 0, 0, 1, 2
        // and two lines to drop, firstKept is 2 and three rows go.
        while (rows < int(m_rows.size()) && m_rows.at(std::size_t(rows)).serial < firstKept)
            ++rows;
        if (rows > 0) {
            beginRemoveRows({}, noticeRows(), noticeRows() + rows - 1);
            m_rows.erase(m_rows.begin(), m_rows.begin() + rows);
            m_lines.erase(m_lines.begin(), m_lines.begin() + count);
            m_firstSerial = firstKept;
            endRemoveRows();
        } else {
            m_lines.erase(m_lines.begin(), m_lines.begin() + count);
            m_firstSerial = firstKept;
        }
    }
}

void RunLogModel::layOut(const Line& line, qint64 serial, std::vector<Row>& rows) const
{
    const QStringList pieces = m_layout(line.text, line.level);
    // Each line keeps at least one row, even if the layout returns none.
    if (pieces.isEmpty())
        rows.push_back({serial, QString()});
    for (const QString& piece : pieces)
        rows.push_back({serial, piece});
}

void RunLogModel::append(const QList<Line>& lines, qint64 heldBefore)
{
    // For 6000 lines onto 4000 kept ones, 1000 are skipped and all 4000 old ones dropped, so held
    // grows by 5000 plus heldBefore.
    const qsizetype skipped = std::max<qsizetype>(0, lines.size() - MaxLines);
    const qint64 overflow = qint64(m_lines.size()) + (lines.size() - skipped) - MaxLines;
    const qint64 dropped = std::max<qint64>(0, overflow);
    dropOldest(dropped);
    // Lines that never reached the model are held back as well.
    const qint64 held = dropped + heldBefore + skipped;
    if (held > 0 && m_heldBack == 0) {
        // The count changes between the two calls because a count above zero is what makes the row
        // exist.
        beginInsertRows({}, 0, 0);
        m_heldBack = held;
        endInsertRows();
    } else if (held > 0) {
        m_heldBack += held;
        emit dataChanged(index(0), index(0));
    }
    std::vector<Row> rows;
    // Continues after the last kept line; skipped lines take no serial, so lineOfRow can subtract.
    qint64 serial = m_firstSerial + qint64(m_lines.size());
    for (qsizetype i = skipped; i < lines.size(); ++i, ++serial)
        layOut(lines.at(i), serial, rows);
    // Without new lines the insertion below would announce an empty range.
    if (lines.size() == skipped)
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (qsizetype i = skipped; i < lines.size(); ++i)
        m_lines.push_back(lines.at(i));
    for (Row& row : rows)
        m_rows.push_back(std::move(row));
    endInsertRows();
}

void RunLogModel::clear()
{
    beginResetModel();
    m_lines.clear();
    m_rows.clear();
    m_firstSerial = 0;
    m_heldBack = 0;
    endResetModel();
}

void RunLogModel::layOutAgain()
{
    // Row counts may change throughout, so the view is reset, which also drops its selection.
    // Serials and the held-back count stay.
    beginResetModel();
    m_rows.clear();
    qint64 serial = m_firstSerial;
    std::vector<Row> rows;
    for (const Line& line : m_lines)
        layOut(line, serial++, rows);
    m_rows.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endResetModel();
}

} // namespace converter
