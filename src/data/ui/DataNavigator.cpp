/*
 * Builds a row of tool buttons from one table and reports each press as a single clicked signal
 * carrying the button's enum value. The navigator moves no rows itself: whoever is connected acts
 * on the signal and sets which buttons are enabled. Table, enum and button list share one order,
 * and every lookup rests on it.
 */
#include "DataNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace data {

namespace {

struct ButtonText {
    const char* name;
    const char* glyph;               // when the style has no icon for it
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
};

// The order must be that of the Button enum, as the constructor numbers the rows from 0: "Save
// Updates" is row 7 and so stands for Button::Post.
const ButtonText Buttons[] = {
    {"First", "|<", QStyle::SP_MediaSkipBackward},
    {"Previous", "<", QStyle::SP_ArrowLeft},
    {"Next", ">", QStyle::SP_ArrowRight},
    {"Last", ">|", QStyle::SP_MediaSkipForward},
    {"Insert", "+"},
    {"Delete", "\u2212"},
    {"Edit", "\u270E"},
    {"Save Updates", "\u2714", QStyle::SP_DialogApplyButton},
    {"Cancel Updates", "\u2716", QStyle::SP_DialogCancelButton},
    {"Refresh", "\u21BB", QStyle::SP_BrowserReload},
};

} // namespace

DataNavigator::DataNavigator(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int index = 0;
    for (const ButtonText& text : Buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(text.name));
        button->setText(QString::fromUtf8(text.glyph));
        if (text.icon != QStyle::SP_CustomBase) {
            const QIcon icon = style()->standardIcon(text.icon);
            if (!icon.isNull())
                button->setIcon(icon);
        }
        button->setToolTip(QString::fromLatin1(text.name));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(24, 22);
        const auto which = Button(index++);
        connect(button, &QToolButton::clicked, this, [this, which] { emit clicked(which); });
        layout->addWidget(button);
        m_buttons << button;
    }
    // Comes last because it reaches into m_buttons, which must be full by then.
    setReadOnly(true);
}

void DataNavigator::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (int i = int(Button::Insert); i <= int(Button::Cancel); ++i)
        m_buttons[i]->setVisible(!readOnly);
    // Each button is 24 pixels wide: five make 120, ten make 240.
    setFixedWidth(readOnly ? 120 : 240);
}

QToolButton* DataNavigator::button(Button which) const
{
    // A value outside the list gives a null pointer.
    return m_buttons.value(int(which));
}

void DataNavigator::setButtonEnabled(Button which, bool enabled)
{
    m_buttons[int(which)]->setEnabled(enabled);
}

} // namespace data
