#include "DataNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace data {

namespace {

struct ButtonText {
    const char* name;
    const char* glyph;
};

constexpr ButtonText Buttons[] = {
    {"First", "\u23EE"}, {"Previous", "\u25C0"}, {"Next", "\u25B6"},           {"Last", "\u23ED"},
    {"Insert", "+"},     {"Delete", "\u2212"},   {"Edit", "\u270E"},            {"Save Updates", "\u2714"},
    {"Cancel Updates", "\u2716"}, {"Refresh", "\u21BB"},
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
        button->setToolTip(QString::fromLatin1(text.name));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(24, 22);
        const auto which = Button(index++);
        connect(button, &QToolButton::clicked, this, [this, which] { emit clicked(which); });
        layout->addWidget(button);
        m_buttons << button;
    }
    setReadOnly(true);
}

void DataNavigator::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (int i = int(Button::Insert); i <= int(Button::Cancel); ++i)
        m_buttons[i]->setVisible(!readOnly);
    setFixedWidth(readOnly ? 120 : 240);
}

QToolButton* DataNavigator::button(Button which) const
{
    return m_buttons.value(int(which));
}

void DataNavigator::setButtonEnabled(Button which, bool enabled)
{
    m_buttons[int(which)]->setEnabled(enabled);
}

} // namespace data
