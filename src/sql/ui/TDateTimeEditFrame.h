#pragma once
// A date box with a calendar button and a time box side by side, edited as one date-and-time
// value; any change of either is reported once through OnChange with the frame as sender. The
// date box is the library's typed date box in the year-month-day order: it takes every date
// from 0001-01-01 to 9999-12-31 and refuses, through ConfirmValue, a text that is no date. UI
// thread.
#include "fb/TimeOfDay.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class QTimeEdit;

namespace kito {
class TkitoEdit;
}

namespace sql {

class TDateTimeEditFrame : public QWidget {
    Q_OBJECT
public:
    explicit TDateTimeEditFrame(QWidget* parent = nullptr);

    kito::TkitoEdit* DateEdit = nullptr;
    QTimeEdit* TimeEdit = nullptr;
    std::function<void(QObject* sender)> OnChange;

    // The date box's date (invalid while its text is no date) plus the time of day.
    QDateTime value() const;
    // Shows the value's date and time of day; changes made here are not reported. The time box
    // shows milliseconds at most: `exact`, the time to the ten-thousandth of a second, is what
    // exactTime() gives for as long as the box shows it.
    void setValue(const QDateTime& value, std::optional<fb::TimeOfDay> exact = std::nullopt);
    // The time of day as the server keeps it: the exact time given to setValue while the time
    // box still shows it, else the box's time.
    fb::TimeOfDay exactTime() const;
    // What a dialog's OK asks first: false, after the date box's message and with the focus
    // on it and its text as typed, when the shown date box holds no date.
    bool ConfirmValue();

private:
    QDate date() const;
    void DateEditChange();
    bool m_setting = false;
    std::optional<fb::TimeOfDay> m_exactTime;
    QTime m_shownTime;
    QString m_textBeforeButton;
};

} // namespace sql
