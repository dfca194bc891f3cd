/*
 * Two text boxes turn a date and a time of day into text and back through a DateTimeForm, and a
 * frame joins them into one value. The boxes keep no parsed value: the text is the state, read
 * again whenever a value is asked for. Text written in a mask is read back through the same form
 * and gives way to a fixed format when the mask would lose something. The frame writes under
 * m_setting so that its own changes raise no OnChange, and callers pass ConfirmValue before they
 * take storedValue.
 */
#include "TDateTimeEditFrame.h"

#include "fb/Timestamp.h"
#include "kito/DisplayMask.h"
#include "kito/ui/KtCalendarForm.h"
#include "kito/ui/MessageBoxes.h"

#include <QHBoxLayout>

namespace sql {

namespace {

// "'31/02/2024' is not a date. Type it as dd/mm/yyyy, yyyy-mm-dd or dd.mm.yyyy."
QString refusalOf(const QString& typed, model::TemporalKind kind, const model::DateTimeForm& form)
{
    // Anything other than Date is worded as a time of day, so a caller passes the kind of the part
    // that failed, not of the whole value.
    const QString what = kind == model::TemporalKind::Date ? QStringLiteral("a date") : QStringLiteral("a time of day");
    return QStringLiteral("'%1' is not %2. Type it as %3.").arg(typed, what, form.forms(kind));
}

} // namespace

DateTextEdit::DateTextEdit(QWidget* parent) : kito::TkitoEdit(parent), m_form(model::DateTimeForm::current())
{
    setObjectName(QStringLiteral("DateEdit"));
    SetValueKind(kito::TValueKind::vkDate);
    SetRightControl(true);
    CenterDialog = false;
    // The dialog's OK asks ConfirmValue; leaving the box does not check it.
    CheckOnLeave = false;
    setAlignment(Qt::AlignCenter);
    // m_form already holds this form, but the call is still needed: it derives the base edit's
    // date format and the minimum width from the mask.
    setDateTimeForm(m_form);
}

void DateTextEdit::setDateTimeForm(const model::DateTimeForm& form)
{
    // Read with the old form before m_form changes, since the same text may mean another date in
    // the new one: 01/02/2024 is 1 February day first and 2 January month first. Text that is no
    // date is left as typed.
    const std::optional<QDate> shown = m_form.readDate(text());
    m_form = form;
    // SetAsDate writes in the mask too, where the mask reads back what it writes.
    const QString mask = m_form.dateMask().trimmed();
    const QString format = kito::DateTimeMaskFormat(mask);
    const QDate sample(2024, 12, 31);
    // Two samples must survive the round trip. 31 December has a day that cannot pass for a month,
    // and year 1, month 2, day 3 shows up swapped parts or a shortened year read back as another
    // one.
    const bool maskReads = !mask.isEmpty() && m_form.readDate(sample.toString(format)) == sample
                           && m_form.readDate(QDate(1, 2, 3).toString(format)) == QDate(1, 2, 3);
    SetDateSettings(DateSettings().WithShortDateFormat(maskReads ? format : QStringLiteral("yyyy-MM-dd")));
    setMinimumWidth(fontMetrics().horizontalAdvance(QDate(2088, 12, 28).toString(DateSettings().ShortDateFormat)) + 16);
    if (shown)
        setDate(*shown);
}

void DateTextEdit::setDate(const QDate& date)
{
    SetAsDate(date);
    // Text that reads as no date also compares unequal here. An invalid date therefore ends in
    // this branch, where its empty toString clears the box.
    if (m_form.readDate(text()) != date)
        setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

QDate DateTextEdit::date() const
{
    return m_form.readDate(text()).value_or(QDate());
}

void DateTextEdit::ButtonClick()
{
    QDate date = text().trimmed().isEmpty() ? QDate::currentDate() : this->date();
    if (!date.isValid()) {
        // Only the message is shown: the refused text stays in the box for correction.
        ShowError(refusalOf(text().trimmed(), model::TemporalKind::Date, m_form));
    } else if (kito::SelectDate(CenterDialog ? nullptr : this, date)) {
        SaveOldValue();
        setDate(date);
    }
    setFocus(Qt::OtherFocusReason);
    // Called on each path, also after a refusal or a calendar left without a choice, so a listener
    // has to find out for itself whether the text changed.
    if (OnRightClick)
        OnRightClick(this);
}

TimeTextEdit::TimeTextEdit(QWidget* parent) : kito::TkitoEdit(parent), m_form(model::DateTimeForm::current())
{
    setObjectName(QStringLiteral("TimeEdit"));
    // The dialog's OK asks ConfirmValue; leaving the box does not check it.
    CheckOnLeave = false;
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.0000")) + 16);
    setTime(QTime(0, 0));
}

void TimeTextEdit::setDateTimeForm(const model::DateTimeForm& form)
{
    // Carried over as the exact time, because time() would cut it to milliseconds on the way to
    // the new mask.
    const std::optional<fb::TimeOfDay> shown = exactTime();
    m_form = form;
    if (shown)
        setExactTime(*shown);
}

void TimeTextEdit::setTime(const QTime& time)
{
    setExactTime(fb::TimeOfDay::fromQTime(time));
}

void TimeTextEdit::setExactTime(const fb::TimeOfDay& time)
{
    // The mask shows whole seconds at most: a time with a fraction, or one the mask cuts, is
    // written in full.
    const QString mask = m_form.timeMask().trimmed();
    if (!mask.isEmpty() && time.tenThousandths() == 0) {
        // The date is only a carrier for the time. A mask without seconds turns 10:20:30 into
        // 10:20, which reads back as a different time, so the full text below is written instead.
        const QString masked = kito::FormatDateTimeMask(mask, QDateTime(QDate(1899, 12, 30), time.toQTime()));
        if (const auto read = m_form.readTime(masked); read && read->fractions == time.fractions) {
            setText(masked);
            return;
        }
    }
    // With no fraction the point and four digits go: 10:20:30.0000 becomes 10:20:30. Otherwise
    // only trailing zeros go, 10:20:30.2500 becoming 10:20:30.25; the loop stops inside the
    // fraction because one of its digits is not zero.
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
    return m_form.readTime(text());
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
    DateEdit = new DateTextEdit(this);
    DateEdit->setDate(QDate::currentDate());
    TimeEdit = new TimeTextEdit(this);
    layout->addWidget(kito::SideButtonRow(DateEdit, this));
    layout->addSpacing(4);
    layout->addWidget(TimeEdit);
    layout->addStretch(1);
    // Typing and a date chosen in the calendar are changes; setting the value is not.
    connect(DateEdit, &QLineEdit::textEdited, this, &TDateTimeEditFrame::DateEditChange);
    // A date picked in the calendar is written by code, which does not emit textEdited. The text
    // at the press is kept so that OnRightClick can report a real change and stay silent when the
    // same date is picked again.
    connect(DateEdit->SideButton(), &QAbstractButton::pressed, this, [this] { m_textBeforeButton = DateEdit->text(); });
    DateEdit->OnRightClick = [this](kito::TkitoCustomEdit*) {
        if (DateEdit->text() != m_textBeforeButton)
            DateEditChange();
    };
    // Unlike textEdited, textChanged also fires when code sets the text, so the setters below must
    // hold m_setting while they write.
    connect(TimeEdit, &QLineEdit::textChanged, this, &TDateTimeEditFrame::DateEditChange);
}

void TDateTimeEditFrame::setKind(Kind kind)
{
    m_kind = kind;
    DateEdit->setVisible(kind != Kind::Time);
    TimeEdit->setVisible(kind != Kind::Date);
}

void TDateTimeEditFrame::setDateTimeForm(const model::DateTimeForm& form)
{
    m_setting = true;
    DateEdit->setDateTimeForm(form);
    TimeEdit->setDateTimeForm(form);
    m_setting = false;
}

QDate TDateTimeEditFrame::date() const
{
    return DateEdit->date();
}

QDateTime TDateTimeEditFrame::value() const
{
    return QDateTime(date(), TimeEdit->time());
}

void TDateTimeEditFrame::setValue(const QDateTime& value, std::optional<fb::TimeOfDay> exact)
{
    // Each part is optional: an invalid date or time leaves its box alone, and `exact` wins over
    // the value's own time.
    m_setting = true;
    // A value without a date (a time of day alone) leaves the shown date as it is.
    if (value.date().isValid())
        DateEdit->setDate(value.date());
    if (exact)
        TimeEdit->setExactTime(*exact);
    else if (value.time().isValid())
        TimeEdit->setTime(value.time());
    m_setting = false;
}

void TDateTimeEditFrame::setStoredValue(const QVariant& stored)
{
    // The exact types come first, so their ten-thousandths do not pass through a QDateTime, which
    // holds milliseconds. The empty QDateTime given with a time alone keeps the shown date.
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
    // The kind decides the type, whatever the boxes hold. Unreadable text would come out as an
    // invalid date or as midnight, which is why ConfirmValue has to come first.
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
    const Refusal refused = refusal();
    if (!refused.box)
        return true;
    kito::ShowErrorMsg(refused.message);
    refused.box->setFocus(Qt::OtherFocusReason);
    if (refused.box == TimeEdit)
        TimeEdit->selectAll();
    return false;
}

TDateTimeEditFrame::Refusal TDateTimeEditFrame::refusal() const
{
    // isHidden reflects what setKind chose, even while the frame itself is not yet on screen,
    // where isVisible would be false for both boxes. The date is checked first, so two bad boxes
    // are refused one at a time.
    if (!DateEdit->isHidden() && !date().isValid()) {
        const QString typed = DateEdit->text().trimmed();
        const model::DateTimeForm& form = DateEdit->dateTimeForm();
        return {typed.isEmpty() ? QStringLiteral("A date is needed. Type it as %1.").arg(form.forms(model::TemporalKind::Date))
                                : refusalOf(typed, model::TemporalKind::Date, form),
                DateEdit};
    }
    if (!TimeEdit->isHidden() && !TimeEdit->exactTime())
        return {refusalOf(TimeEdit->text(), model::TemporalKind::Time, TimeEdit->dateTimeForm()), TimeEdit};
    return {};
}

void TDateTimeEditFrame::DateEditChange()
{
    if (!m_setting && OnChange)
        OnChange(this);
}

} // namespace sql
