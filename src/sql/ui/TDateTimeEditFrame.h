#pragma once
// A date box with a calendar button and a time box side by side, edited as one date-and-time
// value; any change of either is reported once through OnChange with the frame as sender. Both
// boxes show and read their value as the grid's cells do (model::DateTimeForm): the date box
// shows the date in the grid's date mask and reads that form first, then ISO 8601 and day first
// between full stops, every date from 0001-01-01 to 9999-12-31; the time box shows the time in
// the grid's time mask with the fraction of a second the value holds and reads that form, then
// "23:59:59.9999" (the fraction after "." or ","). A text that is no date or no time is refused
// through ConfirmValue, naming the forms taken, never guessed at. UI thread.
#include "fb/TimeOfDay.h"

#include "kito/ui/TkitoEdit.h"
#include "model/DateTimeForm.h"

#include <QDateTime>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace sql {

// The date of a TDateTimeEditFrame as typed text, with the calendar on its side button.
class DateTextEdit : public kito::TkitoEdit {
    Q_OBJECT
public:
    explicit DateTextEdit(QWidget* parent = nullptr);

    // The masks the box shows and reads by; the environment options' when the box is made.
    void setDateTimeForm(const model::DateTimeForm& form);
    const model::DateTimeForm& dateTimeForm() const { return m_form; }
    // Shows the date in the date mask, or in ISO 8601 where the mask would not read it back.
    void setDate(const QDate& date);
    // The date the text stands for; invalid while it is no date.
    QDate date() const;
    // The calendar opens on the date typed (today for an empty box) and writes the one picked in
    // the box's form; a text that is no date is refused instead.
    void ButtonClick() override;

private:
    model::DateTimeForm m_form;
};

// The time of day of a TDateTimeEditFrame as typed text.
class TimeTextEdit : public kito::TkitoEdit {
    Q_OBJECT
public:
    explicit TimeTextEdit(QWidget* parent = nullptr);

    void setDateTimeForm(const model::DateTimeForm& form);
    const model::DateTimeForm& dateTimeForm() const { return m_form; }
    // Shows the time in the time mask with its fraction of a second, or as "HH:mm:ss" and the
    // fraction where the mask would not read it back.
    void setTime(const QTime& time);
    void setExactTime(const fb::TimeOfDay& time);
    // The time the text stands for, to the millisecond (to the ten-thousandth in exactTime);
    // invalid or nothing while it is no time.
    QTime time() const;
    std::optional<fb::TimeOfDay> exactTime() const;

private:
    model::DateTimeForm m_form;
};

class TDateTimeEditFrame : public QWidget {
    Q_OBJECT
public:
    // Which parts the value has: a DATE shows no time box, a TIME no date box.
    enum class Kind { Date, Time, Timestamp };

    explicit TDateTimeEditFrame(QWidget* parent = nullptr);

    DateTextEdit* DateEdit = nullptr;
    TimeTextEdit* TimeEdit = nullptr;
    std::function<void(QObject* sender)> OnChange;

    void setKind(Kind kind);
    // The masks both boxes show and read by (the environment options' by default); the shown
    // value is written again in them.
    void setDateTimeForm(const model::DateTimeForm& form);
    // The date box's date (invalid while its text is no date) plus the time of day (to the
    // millisecond).
    QDateTime value() const;
    // Shows the value's date and time of day; changes made here are not reported. `exact`, the
    // time to the ten-thousandth of a second, is shown in place of the value's time.
    void setValue(const QDateTime& value, std::optional<fb::TimeOfDay> exact = std::nullopt);
    // Shows a value as a parameter holds it: a QDate, QTime, fb::TimeOfDay, fb::Timestamp or
    // anything that reads as a QDateTime; today at midnight for anything else.
    void setStoredValue(const QVariant& stored);
    // The value of the frame's kind, exact: a QDate, an fb::TimeOfDay or an fb::Timestamp.
    // Only after ConfirmValue said yes.
    QVariant storedValue() const;
    // The time of day as the server keeps it; midnight while the time box holds no time.
    fb::TimeOfDay exactTime() const;
    // What a dialog's OK asks first: false, after the box's message and with the focus on it and
    // its text as typed, when a shown box holds no date or no time.
    bool ConfirmValue();
    // Why a shown box holds no date or no time: the text as typed and the forms the box takes,
    // with that box; no box while both hold one.
    struct Refusal {
        QString message;
        kito::TkitoEdit* box = nullptr;
    };
    Refusal refusal() const;

private:
    QDate date() const;
    void DateEditChange();
    bool m_setting = false;
    Kind m_kind = Kind::Timestamp;
    QString m_textBeforeButton;
};

} // namespace sql
