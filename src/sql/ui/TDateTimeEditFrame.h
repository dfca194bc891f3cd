#pragma once
// A date box with a calendar button and a time box side by side, edited as one date-and-time
// value; any change of either is reported once through OnChange with the frame as sender. The
// date box is the library's typed date box in the year-month-day order: it takes every date
// from 0001-01-01 to 9999-12-31 and refuses, through ConfirmValue, a text that is no date. The
// time box is a text box that takes a time of day as the form's time boxes do ("23:59:59.9999"
// with up to four digits of a second's fraction, "23:59", the locale's own form) and refuses,
// through ConfirmValue, a text that is no time. UI thread.
#include "fb/TimeOfDay.h"

#include "kito/ui/TkitoEdit.h"

#include <QDateTime>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace sql {

// The time of day of a TDateTimeEditFrame as typed text.
class TimeTextEdit : public kito::TkitoEdit {
    Q_OBJECT
public:
    explicit TimeTextEdit(QWidget* parent = nullptr);

    // Shows the time: "HH:mm:ss", then its fraction of a second when it has one.
    void setTime(const QTime& time);
    void setExactTime(const fb::TimeOfDay& time);
    // The time the text stands for, to the millisecond (to the ten-thousandth in exactTime);
    // invalid or nothing while it is no time.
    QTime time() const;
    std::optional<fb::TimeOfDay> exactTime() const;
};

class TDateTimeEditFrame : public QWidget {
    Q_OBJECT
public:
    // Which parts the value has: a DATE shows no time box, a TIME no date box.
    enum class Kind { Date, Time, Timestamp };

    explicit TDateTimeEditFrame(QWidget* parent = nullptr);

    kito::TkitoEdit* DateEdit = nullptr;
    TimeTextEdit* TimeEdit = nullptr;
    std::function<void(QObject* sender)> OnChange;

    void setKind(Kind kind);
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
