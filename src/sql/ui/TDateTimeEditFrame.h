#pragma once
// A date box with a calendar and a time box side by side, edited as one date-and-time value;
// any change of either is reported once through OnChange with the frame as sender. UI thread.
#include <QDateTime>
#include <QWidget>
#include <functional>

class QDateEdit;
class QTimeEdit;

namespace sql {

class TDateTimeEditFrame : public QWidget {
    Q_OBJECT
public:
    explicit TDateTimeEditFrame(QWidget* parent = nullptr);

    QDateEdit* DateEdit = nullptr;
    QTimeEdit* TimeEdit = nullptr;
    std::function<void(QObject* sender)> OnChange;

    // The date's whole day plus the time of day.
    QDateTime value() const;
    // Shows the value's date and time of day; changes made here are not reported.
    void setValue(const QDateTime& value);

private:
    void DateEditChange();
    bool m_setting = false;
};

} // namespace sql
