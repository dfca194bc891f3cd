/*
 * Adds a picture to the entries of a combo box, chosen by the OnGetImageIndex callback. The
 * delegate paints the rows of the list and paintEvent the closed field; both get the picture's
 * number from GetImageIndex. The first image sets the row height and the space reserved beside the
 * text.
 */
#include "TkitoImageComboBox.h"

#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace kito {

namespace {

class ImageItemDelegate : public QStyledItemDelegate {
public:
    // The combo box is the delegate's parent and deletes it, so m_combo stays valid for the
    // delegate's use.
    explicit ImageItemDelegate(TkitoImageComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The four extra pixels match the text offset that paint uses with the picture on the
        // left.
        const int imageWidth = m_combo->Images().isEmpty() ? 0 : m_combo->Images().first().width() + 4;
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + imageWidth, m_combo->GetItemHeight());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_combo->Images().isEmpty())
            return QStyledItemDelegate::paint(painter, option, index);
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        const QSize imageSize = m_combo->Images().first().size();
        painter->save();
        painter->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        QRect image(r.left(), r.top() + 2, imageSize.width(), r.height() - 4);
        switch (m_combo->DrawType()) {
        case TkitoImageDrawType::dtLeft: image.moveLeft(r.left() + 2); break;
        case TkitoImageDrawType::dtRight: image.moveRight(r.right() - 2); break;
        case TkitoImageDrawType::dtNoText: image = r.adjusted(2, 2, -2, -2); break;
        }
        const int imageIndex = m_combo->GetImageIndex(index.row());
        // A number outside the list draws no picture, but the text keeps its offset and stays
        // aligned with the other rows.
        if (imageIndex >= 0 && imageIndex < m_combo->Images().size()) {
            const QPixmap& picture = m_combo->Images().at(imageIndex);
            // Centred by its own height, since a picture may differ in size from the first.
            const int top = image.top() + (image.height() - picture.height()) / 2;
            const int left = m_combo->DrawType() == TkitoImageDrawType::dtNoText
                                 ? image.left() + (image.width() - picture.width()) / 2 : image.left();
            painter->drawPixmap(left, top, picture);
        }
        if (m_combo->DrawType() != TkitoImageDrawType::dtNoText) {
            // With pictures 16 wide, left-placed ones put the text at 20. Right-placed ones in a
            // row from 0 to 99 start at 82, leaving the text 76 pixels from x = 2.
            QRect textRect = r;
            if (m_combo->DrawType() == TkitoImageDrawType::dtLeft)
                textRect.setLeft(r.left() + imageSize.width() + 4);
            else
                textRect = QRect(r.left() + 2, r.top(), image.left() - 4 - r.left() - 2, r.height());
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
        }
        painter->restore();
    }

private:
    TkitoImageComboBox* m_combo;
};

} // namespace

TkitoImageComboBox::TkitoImageComboBox(QWidget* parent) : TkitoOwnerDrawComboBox(parent)
{
    setItemDelegate(new ImageItemDelegate(this));
}

void TkitoImageComboBox::SetImages(const QList<QPixmap>& images)
{
    m_images = images;
    // The height depends on the first image, so it must be worked out again.
    ResetItemHeight();
    update();
}

void TkitoImageComboBox::SetDrawType(TkitoImageDrawType type)
{
    m_drawType = type;
    update();
}

int TkitoImageComboBox::GetItemHeight() const
{
    const int textHeight = TkitoOwnerDrawComboBox::GetItemHeight();
    // A first image 16 high asks for 18; a taller text line wins.
    return m_images.isEmpty() ? textHeight : qMax(m_images.first().height() + 2, textHeight);
}

void TkitoImageComboBox::paintEvent(QPaintEvent* event)
{
    const int imageIndex = currentIndex() >= 0 ? GetImageIndex(currentIndex()) : -1;
    // Covers an empty selection, an unset callback and a number beyond the list.
    if (imageIndex < 0 || imageIndex >= m_images.size())
        return TkitoOwnerDrawComboBox::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The style draws the picture as the label's icon, at its full size.
    option.currentIcon = QIcon(m_images.at(imageIndex));
    option.iconSize = m_images.at(imageIndex).size();
    if (m_drawType == TkitoImageDrawType::dtNoText)
        option.currentText.clear();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    // The base paintEvent is not run on this path, so the frame is painted here, over the finished
    // control.
    paintFlatFrame(painter);
}

int TkitoImageComboBox::GetImageIndex(int itemIndex) const
{
    // Stays -1, meaning no picture, when no callback is set or it leaves the value alone.
    int imageIndex = -1;
    if (OnGetImageIndex)
        OnGetImageIndex(const_cast<TkitoImageComboBox*>(this), itemIndex, imageIndex);
    return imageIndex;
}

} // namespace kito
