#include "TDateTimeEditFrame.h"

#include "kito/KtDate.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEdit.h"

#include <QHBoxLayout>
#include <QTimeEdit>

namespace sql {

TDateTimeEditFrame::TDateTimeEditFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DateEdit = new kito::TkitoEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->SetValueKind(kito::TValueKind::vkDate);
    DateEdit->SetDateSettings(DateEdit->DateSettings().WithShortDateFormat(QStringLiteral("yyyy-MM-dd")));
    DateEdit->SetRightControl(true);
    DateEdit->CenterDialog = false;
    // The dialog's OK asks ConfirmValue; leaving the box does not check it.
    DateEdit->CheckOnLeave = false;
    DateEdit->setAlignment(Qt::AlignCenter);
    DateEdit->setMinimumWidth(DateEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
    DateEdit->SetAsDate(QDate::currentDate());
    TimeEdit = new QTimeEdit(this);
    TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
    TimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    TimeEdit->setMinimumWidth(84);
    layout->addWidget(kito::SideButtonRow(DateEdit, this));
    layout->addSpacing(4);
    layout->addWidget(TimeEdit);
    layout->addStretch(1);
    // Typing and a date chosen in the calendar are changes; setting the value is not.
    connect(DateEdit, &QLineEdit::textEdited, this, &TDateTimeEditFrame::DateEditChange);
    connect(DateEdit->SideButton(), &QAbstractButton::pressed, this, [this] { m_textBeforeButton = DateEdit->text(); });
    DateEdit->OnRightClick = [this](kito::TkitoCustomEdit*) {
        if (DateEdit->text() != m_textBeforeButton)
            DateEditChange();
    };
    connect(TimeEdit, &QTimeEdit::timeChanged, this, &TDateTimeEditFrame::DateEditChange);
}

QDate TDateTimeEditFrame::date() const
{
    return kito::ParseDate(DateEdit->text().trimmed(), DateEdit->ValueDateSettings());
}

QDateTime TDateTimeEditFrame::value() const
{
    return QDateTime(date(), TimeEdit->time());
}

void TDateTimeEditFrame::setValue(const QDateTime& value, std::optional<fb::TimeOfDay> exact)
{
    m_setting = true;
    // A value without a date (a time of day alone) leaves the shown date as it is.
    if (value.date().isValid())
        DateEdit->SetAsDate(value.date());
    if (value.time().isValid())
        TimeEdit->setTime(value.time());
    m_exactTime = exact;
    m_shownTime = TimeEdit->time();
    m_setting = false;
}

fb::TimeOfDay TDateTimeEditFrame::exactTime() const
{
    if (m_exactTime && TimeEdit->time() == m_shownTime)
        return *m_exactTime;
    return fb::TimeOfDay::fromQTime(TimeEdit->time());
}

bool TDateTimeEditFrame::ConfirmValue()
{
    if (DateEdit->isHidden())
        return true;
    if (!DateEdit->ConfirmValue())
        return false;
    if (date().isValid())
        return true;
    // An empty box passes the box's own check; a date-and-time value needs its date.
    kito::ShowErrorMsg(QStringLiteral("Enter date! ") + kito::DateFormsHint(DateEdit->ValueDateSettings(), false));
    DateEdit->setFocus(Qt::OtherFocusReason);
    return false;
}

void TDateTimeEditFrame::DateEditChange()
{
    if (!m_setting && OnChange)
        OnChange(this);
}

} // namespace sql
