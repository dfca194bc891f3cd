#pragma once
// The date and time pop-up: a month calendar over a time field and the OK and Cancel
// buttons; the panels not needed are hidden and the dialog's height follows the panels
// shown (date 189, time 61, both 218 pixels of client area). Range errors of the calendar
// value (EkitoCalendarException) reach the caller; the dialog is freed in every case. The
// month calendar never goes before 0001-01-01 or after 9999-12-31.
#include "kito/TkitoCalendar.h"

#include <QDialog>

class QCalendarWidget;
class QFrame;
class QTimeEdit;

namespace kito {

class TKtCalendarForm : public QDialog {
    Q_OBJECT
public:
    explicit TKtCalendarForm(QWidget* parent = nullptr);

    QCalendarWidget* MonthE() const { return m_month; }
    QTimeEdit* TimeE() const { return m_time; }
    void ShowPanels(bool calendar, bool time);
    void AdjustHeight();

private:
    QFrame* m_calendarPanel = nullptr;
    QFrame* m_timePanel = nullptr;
    QFrame* m_buttonsPanel = nullptr;
    QCalendarWidget* m_month = nullptr;
    QTimeEdit* m_time = nullptr;
};

// The three dialogs over a calendar value; true for OK, with the value set from the dialog.
// The dialog opens under edit (kept on the screen), or centred without one.
bool ExecuteDate(TkitoCalendar& calendar, QWidget* edit);
bool ExecuteTime(TkitoCalendar& calendar, QWidget* edit);
bool ExecuteDateTime(TkitoCalendar& calendar, QWidget* edit);

// The typed box's entries: the value goes in and, on OK, comes back changed.
bool SelectDate(QWidget* edit, QDate& date, const QString& caption = {});
bool SelectTime(QWidget* edit, QTime& time, const QString& caption = {});
bool SelectDateTime(QWidget* edit, QDateTime& dateTime, const QString& caption = {});

} // namespace kito
