/*
 * Takes log lines in, writes them to a file and shows them as styled rows in a list. AddLog writes
 * an accepted line to the file first and then queues it in m_waiting; when the batch timer fires,
 * flush hands the queue to the model, which calls back into layOut to cut each line into rows. The
 * delegate paints those rows with the same LevelFont that layOut measured with, so the cuts match
 * what is drawn. ClearLog closes the file, and the next line reopens and truncates it.
 */
#include "RunLog.h"

#include "kito/DataFolder.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <set>

namespace converter {

namespace {

// How long lines wait before the window takes them: a run that logs a line a record shows them
// a few times a second, in one insertion each.
constexpr int BatchMilliseconds = 100;
// Room left of and right of a row's text.
constexpr int TextMargin = 2;

QFont LevelFont(const QFont& base, const RunLogStyle& style)
{
    QFont font = base;
    font.setPointSize(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

// A server message has several lines: each begins a row of its own.
QString LaidOutText(QString text)
{
    // The pair goes first: with a lone \r replaced before it, "a\r\nb" would become two breaks and
    // show an empty row between a and b.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.replace(u'\n', QChar::LineSeparator);
}

// Every row is as high as the largest level's text needs, so that the view lays out any number
// of rows at the cost of one.
class RunLogDelegate : public QStyledItemDelegate {
public:
    RunLogDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), m_rowHeight(rowHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), m_rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        // The level's colour stays on selected rows too; only the background changes.
        const RunLogStyle style = RunLogLevelStyle(index.data(RunLogModel::LevelRole).toInt());
        painter->setFont(LevelFont(option.font, style));
        painter->setPen(style.colour);
        painter->drawText(option.rect.adjusted(TextMargin, 0, -TextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        painter->restore();
    }

private:
    int m_rowHeight;
};

} // namespace

RunLogStyle RunLogLevelStyle(int level)
{
    switch (level) {
    case 0: return {QColor(Qt::blue), true, true, true, 16};
    case 1: return {QColor(0, 0, 128), true, false, false, 10};
    case 2: return {QColor(128, 0, 128), true, false, false, 10};
    case 3: return {QColor(128, 0, 0), true, false, false, 10};
    case 5: return {QColor(Qt::red), true, false, false, 12};
    default: return {QColor(0, 128, 128), false, false, false, 8};
    }
}

TRunLog::TRunLog(QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("exeLog"));
    m_model = new RunLogModel([this](const QString& text, int level) { return layOut(text, level); }, this);
    setModel(m_model);
    int rowHeight = 0;
    // Level 4 is measured through the default style. The delegate keeps this height for good, so a
    // style with a larger font must belong to a level within this loop.
    for (int level = 0; level <= 5; ++level)
        rowHeight = std::max(rowHeight, QFontMetrics(LevelFont(font(), RunLogLevelStyle(level))).height() + 2);
    setItemDelegate(new RunLogDelegate(rowHeight, this));
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    // Lines wrap to the width instead; a width that stays keeps them laid out.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("actCopyLog"));
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the log itself has the focus, so Copy in other widgets of the
    // window is left to them.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TRunLog::CopySelection);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    m_batch.setSingleShot(true);
    m_batch.setInterval(BatchMilliseconds);
    connect(&m_batch, &QTimer::timeout, this, &TRunLog::flush);
}

TRunLog::~TRunLog() { m_file.close(); }

QString TRunLog::logFilePath() { return kito::dataFilePath(QStringLiteral("Ferrim.log")); }

// A line longer than the log is wide wraps at word boundaries, or inside a word (a path) that is
// wider than the log by itself, so that every message can be read whole.
QStringList TRunLog::layOut(const QString& text, int level) const
{
    const QFont font = LevelFont(this->font(), RunLogLevelStyle(level));
    // The margins are the ones paint() leaves free. A viewport 3 pixels wide would give 3 - 4 =
    // -1, so the width is held at 1 or more.
    const int width = std::max(1, viewport()->width() - 2 * TextMargin);
    const bool breaks = text.contains(u'\n') || text.contains(u'\r');
    // A text without breaks that fits is its own single row, which spares most short lines the
    // cost of a QTextLayout; an empty text ends here as one empty row.
    if (!breaks && QFontMetrics(font).horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(LaidOutText(text), font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList pieces;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString piece = layout.text().mid(line.textStart(), line.textLength());
        // The separator that ended the line is still part of its text range and would otherwise be
        // drawn or measured as a character of the row.
        piece.remove(QChar::LineSeparator);
        pieces << piece;
    }
    layout.endLayout();
    return pieces;
}

void TRunLog::writeToFile(const QString& text)
{
    // After a failure nothing more is written until ClearLog. Without this check the next line
    // would find the file closed, reopen it with Truncate and wipe the lines already there.
    if (!m_fileProblem.isEmpty())
        return;
    const QString path = logFilePath();
    if (!m_file.isOpen()) {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_fileProblem = m_file.errorString();
            m_model->setWholeLogText(QStringLiteral(" (the log file %1 cannot be written: %2).")
                                         .arg(QDir::toNativeSeparators(path), m_fileProblem));
            return;
        }
        m_model->setWholeLogText(QStringLiteral("; the whole log is in %1.").arg(QDir::toNativeSeparators(path)));
    }
    const QByteArray bytes = text.toUtf8() + '\n';
    if (m_file.write(bytes) != bytes.size()) {
        // The error text is read before close(), which resets it.
        m_fileProblem = m_file.errorString();
        m_model->setWholeLogText(QStringLiteral(" (the log file %1 stopped taking lines: %2).")
                                     .arg(QDir::toNativeSeparators(path), m_fileProblem));
        m_file.close();
    }
}

void TRunLog::AddLog(const QString& text, int level)
{
    if (!m_logOn)
        return;
    writeToFile(text);
    m_waiting.append({text, level});
    // Bounds the queue while the event loop is not running the timer: the 5001st waiting line
    // pushes out the oldest, and m_waitingHeld carries that loss to the model with the next flush.
    if (m_waiting.size() > RunLogModel::MaxLines) {
        m_waiting.removeFirst();
        ++m_waitingHeld;
    }
    // A running timer is not restarted, since lines coming faster than the interval would then put
    // the timeout off again and again and nothing would show.
    if (!m_batch.isActive())
        m_batch.start();
}

void TRunLog::flush()
{
    // A direct call leaves no timeout pending for lines it has already shown.
    m_batch.stop();
    // QFile buffers writes, so a full disk may show up only here and not in writeToFile; the
    // failure is recorded the same way in both.
    if (m_file.isOpen() && !m_file.flush() && m_fileProblem.isEmpty()) {
        m_fileProblem = m_file.errorString();
        m_model->setWholeLogText(QStringLiteral(" (the log file %1 stopped taking lines: %2).")
                                     .arg(QDir::toNativeSeparators(logFilePath()), m_fileProblem));
        m_file.close();
    }
    if (m_waiting.isEmpty() && m_waitingHeld == 0)
        return;
    m_model->append(m_waiting, m_waitingHeld);
    m_waiting.clear();
    m_waitingHeld = 0;
    // Each batch moves the view to the end, even when the user had scrolled up.
    scrollToBottom();
}

void TRunLog::ClearLog()
{
    m_batch.stop();
    m_waiting.clear();
    m_waitingHeld = 0;
    m_model->clear();
    // The old log stays on disk until the next line opens the file again. Clearing m_fileProblem
    // lets that line try anew after an earlier failure.
    m_file.close();
    m_fileProblem.clear();
}

QString TRunLog::lastLine() const
{
    // Waiting lines are newer than those in the model, so they are looked at first.
    if (!m_waiting.isEmpty())
        return m_waiting.last().text;
    return m_model->lineCount() > 0 ? m_model->line(m_model->lineCount() - 1).text : QString();
}

QStringList TRunLog::lines() const
{
    QStringList texts;
    for (int i = 0; i < m_model->lineCount(); ++i)
        texts << m_model->line(i).text;
    for (const RunLogModel::Line& line : m_waiting)
        texts << line.text;
    return texts;
}

qint64 TRunLog::heldBack() const { return m_model->heldBack() + m_waitingHeld; }

// Comes from the model alone, so unlike heldBack() it does not count lines dropped from the queue
// until the next flush.
QString TRunLog::heldBackText() const { return m_model->noticeText(); }

void TRunLog::CopySelection()
{
    // selectedIndexes() promises no order; the set sorts the rows into log order.
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.insert(index.row());
    QStringList texts;
    // Starts at -2 because lineOfRow gives -1 for the held-back row, which would be skipped if the
    // start value were -1 as well.
    int previous = -2;
    for (const int row : rows) {
        const int line = m_model->lineOfRow(row);
        // The rows of a wrapped line are neighbours, so comparing with the previous row is enough:
        // rows 4, 5 and 6 of one line put its whole text in once.
        if (line != previous)
            texts << m_model->index(row).data(RunLogModel::LineRole).toString();
        previous = line;
    }
    if (!texts.isEmpty())
        QGuiApplication::clipboard()->setText(texts.join(u'\n'));
}

void TRunLog::setBannerShown(bool shown)
{
    m_banner = shown;
    viewport()->update();
}

void TRunLog::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Only a new width changes where lines wrap; a change of height alone keeps the rows and the
    // selection.
    if (viewport()->width() == m_laidOutWidth)
        return;
    m_laidOutWidth = viewport()->width();
    if (m_model->lineCount() > 0)
        m_model->layOutAgain();
}

void TRunLog::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!m_banner)
        return;
    // The banner is opaque and covers the visible rows, which stay in the model and show again
    // once it is hidden.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(Qt::cyan));
    QFont font = painter.font();
    font.setPointSize(24);
    painter.setFont(font);
    painter.setPen(QColor(128, 0, 128));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, BannerText());
}

} // namespace converter
