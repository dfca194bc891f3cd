#pragma once
// The lines of the run log as rows of one height: each line is laid out into as many rows as its
// text needs at the log's width, and only the last MaxLines lines are kept. Lines that go (the
// oldest first) are counted, and while there are any, a first row says how many and where the
// whole log is. Lines come in batches, each one insertion, so that a log of a million lines costs
// what its kept tail costs. UI thread only.
#include <QAbstractListModel>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace converter {

class RunLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The level of a line, and of the rows it is laid out into.
    static constexpr int LevelRole = Qt::UserRole + 1;
    // The whole line a row belongs to.
    static constexpr int LineRole = Qt::UserRole + 2;
    static constexpr int MaxLines = 5000;
    // The level the held-back row is drawn in.
    static constexpr int NoticeLevel = 4;

    struct Line {
        QString text;
        int level = 4;
    };
    // The rows a line's text takes at the log's width, at least one.
    using Layout = std::function<QStringList(const QString& text, int level)>;

    explicit RunLogModel(Layout layout, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Appends the lines after heldBefore lines that never reached the model (a batch larger than
    // the tail), dropping the oldest kept lines beyond MaxLines.
    void append(const QList<Line>& lines, qint64 heldBefore = 0);
    void clear();
    // Lays every kept line out again (the width changed).
    void layOutAgain();
    // What the held-back row adds after the count: where the whole log is.
    void setWholeLogText(const QString& text);

    qint64 heldBack() const { return m_heldBack; }
    int lineCount() const { return int(m_lines.size()); }
    const Line& line(int index) const { return m_lines.at(std::size_t(index)); }
    // The kept line a row shows, or -1 for the held-back row.
    int lineOfRow(int row) const;
    QString noticeText() const;

private:
    struct Row {
        // The line's number since the log was cleared.
        qint64 serial = 0;
        QString text;
    };
    int noticeRows() const { return m_heldBack > 0 ? 1 : 0; }
    void dropOldest(qint64 count);
    void layOut(const Line& line, qint64 serial, std::vector<Row>& rows) const;

    Layout m_layout;
    std::deque<Line> m_lines;
    std::deque<Row> m_rows;
    // The serial number of m_lines.front().
    qint64 m_firstSerial = 0;
    qint64 m_heldBack = 0;
    QString m_wholeLogText;
};

} // namespace converter
