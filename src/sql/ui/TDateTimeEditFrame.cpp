#include "TDateTimeEditFrame.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QTimeEdit>

namespace sql {

TDateTimeEditFrame::TDateTimeEditFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DateEdit = new QDateEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setCalendarPopup(true);
    DateEdit->setAlignment(Qt::AlignCenter);
    DateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateEdit->setMinimumWidth(79);
    DateEdit->setDate(QDate::currentDate());
    TimeEdit = new QTimeEdit(this);
    TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
    TimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    TimeEdit->setMinimumWidth(84);
    layout->addWidget(DateEdit);
    layout->addSpacing(25);
    layout->addWidget(TimeEdit);
    layout->addStretch(1);
    connect(DateEdit, &QDateEdit::dateChanged, this, &TDateTimeEditFrame::DateEditChange);
    connect(TimeEdit, &QTimeEdit::timeChanged, this, &TDateTimeEditFrame::DateEditChange);
}

QDateTime TDateTimeEditFrame::value() const
{
    return QDateTime(DateEdit->date(), TimeEdit->time());
}

void TDateTimeEditFrame::setValue(const QDateTime& value)
{
    m_setting = true;
    DateEdit->setDate(value.date());
    TimeEdit->setTime(value.time());
    m_setting = false;
}

void TDateTimeEditFrame::DateEditChange()
{
    if (!m_setting && OnChange)
        OnChange(this);
}

} // namespace sql
