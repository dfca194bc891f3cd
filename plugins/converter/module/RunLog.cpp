#include "RunLog.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace converter {

namespace {

constexpr int StyleRole = Qt::UserRole + 1;
constexpr int MissingEntryHeight = 18;

class RunLogDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant level = index.data(StyleRole);
        const int height = level.isValid() ? 2 * RunLogLevelStyle(level.toInt()).pointSize : MissingEntryHeight;
        return {option.rect.width(), height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QVariant level = index.data(StyleRole);
        if (level.isValid()) {
            const RunLogStyle style = RunLogLevelStyle(level.toInt());
            QFont font = option.font;
            font.setPointSize(style.pointSize);
            font.setBold(style.bold);
            font.setItalic(style.italic);
            font.setUnderline(style.underline);
            painter->setFont(font);
            painter->setPen(style.colour);
        }
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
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
