/*
 * Builds the pop-up and carries a calendar value through it. The Select functions wrap the
 * caller's value in a TkitoCalendar and call the matching Execute function, which creates the form
 * on the stack and passes it to run. There the panels are chosen, the fields filled, the height
 * set and the dialog run; only OK copies the fields back into the calendar, and from there into
 * the caller's variable.
 */
#include "KtCalendarForm.h"

#include "kito/KtDate.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/PopupPlacement.h"
#include "kito/ui/TkitoBitBtn.h"
#include "kito/ui/TkitoLabel.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace kito {

namespace {

// Each height serves twice, as the fixed height of its panel and as a term of the sum in
// AdjustHeight, so the two cannot drift apart.
constexpr int CalendarHeight = 157;
constexpr int TimeHeight = 29;
constexpr int ButtonsHeight = 32;

QFrame* panel(QWidget* parent, int height)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedHeight(height);
    return frame;
}

// Handed to TkitoCalendar as a function; it asks for the default locale at every call, so a
// changed default takes effect at once.
QString shortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// Only the parts named by date and time are loaded and written back: a date-only run never touches
// the calendar's time. The title is used when the calendar has no Caption.
bool run(TKtCalendarForm& form, TkitoCalendar& calendar, QWidget* edit, bool date, bool time, const QString& title)
{
    form.ShowPanels(date, time);
    form.setWindowTitle(calendar.Caption.isEmpty() ? title : calendar.Caption);
    if (date) {
        // The range must be set before the selected date, because the month calendar keeps its
        // selection within the range in force. An invalid MinDate or MaxDate leaves that end at
        // the stored limit.
        QCalendarWidget* month = form.MonthE();
        month->setFirstDayOfWeek(calendar.FirstDayOfWeek);
        // Within the days a date box takes, narrowed by the calendar's own bounds.
        month->setDateRange(calendar.MinDate().isValid() ? std::max(calendar.MinDate(), FirstStoredDate) : FirstStoredDate,
                            calendar.MaxDate().isValid() ? std::min(calendar.MaxDate(), LastStoredDate) : LastStoredDate);
        month->setVerticalHeaderFormat(calendar.WeekNumbers ? QCalendarWidget::ISOWeekNumbers
                                                            : QCalendarWidget::NoVerticalHeader);
        month->setSelectedDate(calendar.Date());
    }
    if (time)
        form.TimeE()->setTime(calendar.Time());
    // The height has to follow the panels before PlacePopup gets the form, so that it is placed at
    // its final size.
    form.AdjustHeight();
    PlacePopup(form, edit, true);
    if (runDialog(form) != QDialog::Accepted)
        return false;
    // Reached only after OK, so Cancel or closing the window leaves the calendar as it was.
    if (date)
        calendar.SetDate(form.MonthE()->selectedDate());
    if (time)
        calendar.SetTime(form.TimeE()->time());
    return true;
}

} // namespace

TKtCalendarForm::TKtCalendarForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    auto* layout = new QVBoxLayout(this);
    // With no margins and no spacing the panels' heights add up to exactly the form's height.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_calendarPanel = panel(this, CalendarHeight);
    auto* calendarLayout = new QVBoxLayout(m_calendarPanel);
    calendarLayout->setContentsMargins(2, 2, 2, 2);
    m_month = new QCalendarWidget(m_calendarPanel);
    m_month->setObjectName(QStringLiteral("MonthE"));
    m_month->setCursor(Qt::PointingHandCursor);
    m_month->setGridVisible(false);
    m_month->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_month->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Neither paging nor a click reaches a day before 0001-01-01 or after 9999-12-31.
    m_month->setDateRange(FirstStoredDate, LastStoredDate);
    calendarLayout->addWidget(m_month);

    m_timePanel = panel(this, TimeHeight);
    m_time = new QTimeEdit(m_timePanel);
    m_time->setObjectName(QStringLiteral("TimeE"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The time and button rows have no layout and are placed by hand: the field ends at 65 + 101 =
    // 166, level with Cancel at 91 + 75, inside the form's width of 194.
    m_time->setGeometry(65, 4, 101, 21);
    auto* timeLabel = new TkitoLabel(QStringLiteral("Time"), m_timePanel);
    timeLabel->setObjectName(QStringLiteral("TimeL"));
    timeLabel->setGeometry(2, 4, 61, 21);
    timeLabel->SetFocusControl(m_time);
    m_time->setGeometry(65, 4, 101, 21);

    m_buttonsPanel = panel(this, ButtonsHeight);
    auto* ok = new TkitoBitBtn(QStringLiteral("OK"), m_buttonsPanel);
    ok->setObjectName(QStringLiteral("OkB"));
    ok->setGeometry(10, 4, 75, 24);
    ok->setDefault(true);
    auto* cancel = new TkitoBitBtn(QStringLiteral("Cancel"), m_buttonsPanel);
    cancel->SetCancel(true);
    cancel->setObjectName(QStringLiteral("CancelB"));
    cancel->setGeometry(91, 4, 75, 24);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);

    layout->addWidget(m_calendarPanel);
    layout->addWidget(m_timePanel);
    layout->addWidget(m_buttonsPanel);
    setFixedWidth(194);
    AdjustHeight();
}

// Changes visibility only; the fixed height stays until AdjustHeight is called. The button panel
// is always kept.
void TKtCalendarForm::ShowPanels(bool calendar, bool time)
{
    m_calendarPanel->setVisible(calendar);
    m_timePanel->setVisible(time);
}

void TKtCalendarForm::AdjustHeight()
{
    int height = ButtonsHeight;
    // isHidden asks whether the panel itself was hidden. isVisible would answer false for every
    // panel until the form is on the screen, and the height would come out as 32.
    if (!m_calendarPanel->isHidden())
        height += CalendarHeight;
    if (!m_timePanel->isHidden())
        height += TimeHeight;
    setFixedHeight(height);
}

bool ExecuteDate(TkitoCalendar& calendar, QWidget* edit)
{
    // The form belongs to the window that holds edit, not to edit itself; without an edit it has
    // no parent.
    TKtCalendarForm form(edit ? edit->window() : nullptr);
    return run(form, calendar, edit, true, false, QStringLiteral("Select date"));
}

bool ExecuteTime(TkitoCalendar& calendar, QWidget* edit)
{
    TKtCalendarForm form(edit ? edit->window() : nullptr);
    return run(form, calendar, edit, false, true, QStringLiteral("Select time"));
}

bool ExecuteDateTime(TkitoCalendar& calendar, QWidget* edit)
{
    TKtCalendarForm form(edit ? edit->window() : nullptr);
    return run(form, calendar, edit, true, true, QStringLiteral("Select date and time"));
}

bool SelectDate(QWidget* edit, QDate& date, const QString& caption)
{
    TkitoCalendar calendar(shortDate);
    calendar.Caption = caption;
    calendar.FirstDayOfWeek = QLocale().firstDayOfWeek();
    calendar.SetDate(date);
    if (!ExecuteDate(calendar, edit))
        return false;
    // The caller's date is assigned last, so it keeps its old value on Cancel and also when a
    // range error is thrown on the way.
    date = calendar.Date();
    return true;
}

bool SelectTime(QWidget* edit, QTime& time, const QString& caption)
{
    // The first day of the week is not set here, as the month calendar stays hidden.
    TkitoCalendar calendar(shortDate);
    calendar.Caption = caption;
    calendar.SetTime(time);
    if (!ExecuteTime(calendar, edit))
        return false;
    time = calendar.Time();
    return true;
}

bool SelectDateTime(QWidget* edit, QDateTime& dateTime, const QString& caption)
{
    TkitoCalendar calendar(shortDate);
    calendar.Caption = caption;
    calendar.FirstDayOfWeek = QLocale().firstDayOfWeek();
    // Both parts go in together and come back together, since this form shows both panels.
    calendar.SetDateTime(dateTime.date(), dateTime.time());
    if (!ExecuteDateTime(calendar, edit))
        return false;
    dateTime = calendar.DateTime();
    return true;
}

} // namespace kito
