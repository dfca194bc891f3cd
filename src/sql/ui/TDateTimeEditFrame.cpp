#include "TDateTimeEditFrame.h"

#include "fb/Timestamp.h"
#include "kito/KtDate.h"
#include "kito/ui/MessageBoxes.h"

#include <QHBoxLayout>

namespace sql {

TimeTextEdit::TimeTextEdit(QWidget* parent) : kito::TkitoEdit(parent)
{
    setObjectName(QStringLiteral("TimeEdit"));
    // The dialog's OK asks ConfirmValue; leaving the box does not check it.
    CheckOnLeave = false;
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.0000")) + 16);
    setTime(QTime(0, 0));
}

void TimeTextEdit::setTime(const QTime& time)
{
    setExactTime(fb::TimeOfDay::fromQTime(time));
}

void TimeTextEdit::setExactTime(const fb::TimeOfDay& time)
{
    QString text = time.toString();
    if (time.tenThousandths() == 0)
        text.chop(5);
    else
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    setText(text);
}

std::optional<fb::TimeOfDay> TimeTextEdit::exactTime() const
{
    // Hours, minutes and seconds with up to four fraction digits; else the locale's own form.
    if (const auto exact = fb::TimeOfDay::fromString(text()))
        return exact;
    const QTime typed = kito::ParseTime(text(), ValueDateSettings());
    return typed.isValid() ? std::optional(fb::TimeOfDay::fromQTime(typed)) : std::nullopt;
}

QTime TimeTextEdit::time() const
{
    const auto exact = exactTime();
    return exact ? exact->toQTime() : QTime();
}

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
    TimeEdit = new TimeTextEdit(this);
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
    connect(TimeEdit, &QLineEdit::textChanged, this, &TDateTimeEditFrame::DateEditChange);
}

void TDateTimeEditFrame::setKind(Kind kind)
{
    m_kind = kind;
    DateEdit->setVisible(kind != Kind::Time);
    TimeEdit->setVisible(kind != Kind::Date);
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
    if (exact)
        TimeEdit->setExactTime(*exact);
    else if (value.time().isValid())
        TimeEdit->setTime(value.time());
    m_setting = false;
}

void TDateTimeEditFrame::setStoredValue(const QVariant& stored)
{
    if (stored.metaType() == QMetaType::fromType<fb::TimeOfDay>()) {
        setValue({}, stored.value<fb::TimeOfDay>());
    } else if (stored.metaType() == QMetaType::fromType<fb::Timestamp>()) {
        const auto stamp = stored.value<fb::Timestamp>();
        setValue(QDateTime(stamp.date, QTime(0, 0)), stamp.time);
    } else if (stored.typeId() == QMetaType::QDate) {
        setValue(QDateTime(stored.toDate(), QTime(0, 0)));
    } else if (stored.typeId() == QMetaType::QTime && stored.toTime().isValid()) {
        setValue({}, fb::TimeOfDay::fromQTime(stored.toTime()));
    } else if (const QDateTime converted = stored.toDateTime(); converted.isValid()) {
        setValue(converted);
    } else {
        setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    }
}

QVariant TDateTimeEditFrame::storedValue() const
{
    switch (m_kind) {
    case Kind::Date: return date();
    case Kind::Time: return QVariant::fromValue(exactTime());
    case Kind::Timestamp: return QVariant::fromValue(fb::Timestamp{date(), exactTime()});
    }
    return {};
}

fb::TimeOfDay TDateTimeEditFrame::exactTime() const
{
    return TimeEdit->exactTime().value_or(fb::TimeOfDay{});
}

bool TDateTimeEditFrame::ConfirmValue()
{
    if (!DateEdit->isHidden()) {
        if (!DateEdit->ConfirmValue())
            return false;
        if (!date().isValid()) {
            // An empty box passes the box's own check; a date-and-time value needs its date.
            kito::ShowErrorMsg(QStringLiteral("Enter date! ") + kito::DateFormsHint(DateEdit->ValueDateSettings(), false));
            DateEdit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if (!TimeEdit->isHidden() && !TimeEdit->exactTime()) {
        kito::ShowErrorMsg(QStringLiteral("'%1' is not a time of day. Type it as 23:59:59.9999 (up to four digits after "
                                          "the seconds), 23:59:59 or 23:59.")
                               .arg(TimeEdit->text()));
        TimeEdit->setFocus(Qt::OtherFocusReason);
        TimeEdit->selectAll();
        return false;
    }
    return true;
}

TDateTimeEditFrame::Refusal TDateTimeEditFrame::refusal() const
{
    if (!DateEdit->isHidden() && !date().isValid()) {
        const QString typed = DateEdit->text().trimmed();
        const QString hint = kito::DateFormsHint(DateEdit->ValueDateSettings(), false);
        return {typed.isEmpty() ? QStringLiteral("A date is needed. ") + hint
                                : QStringLiteral("'%1' is not a date. ").arg(typed) + hint,
                DateEdit};
    }
    if (!TimeEdit->isHidden() && !TimeEdit->exactTime())
        return {QStringLiteral("'%1' is not a time of day. Type it as 23:59:59.9999 (up to four digits after the "
                               "seconds), 23:59:59 or 23:59.")
                    .arg(TimeEdit->text()),
                TimeEdit};
    return {};
}

void TDateTimeEditFrame::DateEditChange()
{
    if (!m_setting && OnChange)
        OnChange(this);
}

} // namespace sql
