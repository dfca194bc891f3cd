#include "RunLog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QtMath>

namespace converter {

namespace {

constexpr int StyleRole = Qt::UserRole + 1;
constexpr int MissingEntryHeight = 18;

// A line longer than the log is wide wraps at word boundaries, or inside a word (a path) that is
// wider than the log by itself, so that every message can be read whole.
QTextOption WrappingOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// A server message has several lines: each begins a line of its own in the log.
QString LaidOutText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.replace(u'\n', QChar::LineSeparator);
}

qreal WrappedHeight(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(LaidOutText(text), font);
    layout.setTextOption(WrappingOption());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QFont LevelFont(const QFont& base, const RunLogStyle& style)
{
    QFont font = base;
    font.setPointSize(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

class RunLogDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Twice the font size for a line that fits; a wrapped line as high as its wrapped text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const int width = view ? view->viewport()->width() : option.rect.width();
        const QVariant level = index.data(StyleRole);
        if (!level.isValid())
            return {width, MissingEntryHeight};
        const RunLogStyle style = RunLogLevelStyle(level.toInt());
        const qreal wrapped = WrappedHeight(index.data().toString(), LevelFont(option.font, style), width);
        return {width, qMax(2 * style.pointSize, qCeil(wrapped))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QVariant level = index.data(StyleRole);
        if (level.isValid()) {
            const RunLogStyle style = RunLogLevelStyle(level.toInt());
            painter->setFont(LevelFont(option.font, style));
            painter->setPen(style.colour);
        }
        painter->drawText(QRectF(option.rect), LaidOutText(index.data().toString()), WrappingOption());
        painter->restore();
    }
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

TRunLog::TRunLog(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("exeLog"));
    setItemDelegate(new RunLogDelegate(this));
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lines wrap to the width instead: a new width lays them out again.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("actCopyLog"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TRunLog::CopySelection);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TRunLog::CopySelection()
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            lines << item(i)->text();
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void TRunLog::AddLog(const QString& text, int level)
{
    if (!m_logOn)
        return;
    auto* item = new QListWidgetItem(text, this);
    item->setData(StyleRole, level);
    const int top = count() - 5;
    if (top > 0)
        scrollToItem(this->item(top), QAbstractItemView::PositionAtTop);
}

void TRunLog::ClearLog() { clear(); }

QString TRunLog::lastLine() const { return count() > 0 ? item(count() - 1)->text() : QString(); }

void TRunLog::setBannerShown(bool shown)
{
    m_banner = shown;
    viewport()->update();
}

void TRunLog::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!m_banner)
        return;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(Qt::cyan));
    QFont font = painter.font();
    font.setPointSize(24);
    painter.setFont(font);
    painter.setPen(QColor(128, 0, 128));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, BannerText());
}

} // namespace converter
