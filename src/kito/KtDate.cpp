/*
 * Reads dates and times typed into a box and writes them back, guided by a DateFormatSettings
 * value. Reading tries the box's own format first and ISO 8601 second, and date results must lie
 * in the stored range. Text that cannot be read gives an invalid QDate, QTime or QDateTime, never
 * an exception. TextToDate and TextToDateTime are the entry points that also know the empty date
 * text, which DateToText and DateTimeToText write for an invalid value.
 */
#include "KtDate.h"

#include "kito/TextUtils.h"

#include <QRegularExpression>

namespace kito {

namespace {

// Surrounding blanks are allowed, but the rest must be a whole number: "08" gives 8 and "8a"
// fails.
bool readNumber(const QString& word, int& value)
{
    bool ok = false;
    value = word.trimmed().toInt(&ok, 10);
    return ok;
}

// 1..12 for the month word, 0 when it names none. A three-letter pattern compares with the
// short names; a longer one with the full names or a prefix of three or more letters that fits
// a single month.
int monthOfWord(const QString& word, const QString& pattern, const DateFormatSettings& settings)
{
    // A numeric month is not checked against 12 here; QDate rejects 13 later. A typed 0 counts as
    // no month.
    if (pattern.size() <= 2) {
        int month = 0;
        return readNumber(word, month) ? month : 0;
    }
    if (pattern.size() == 3) {
        const int index = IndexOfText(word, settings.ShortMonthNames);
        return index >= 0 ? index + 1 : 0;
    }
    const QString typed = word.trimmed();
    // A full name wins before prefixes are tried, so a short name such as "May" is found even if a
    // longer one were to start with it.
    const int full = IndexOfText(typed, settings.LongMonthNames);
    if (full >= 0)
        return full + 1;
    // With English names "Ma" is refused here, while "Mar" fits March alone and gives 3.
    if (typed.size() < 3)
        return 0;
    int found = 0;
    for (int i = 0; i < settings.LongMonthNames.size(); ++i) {
        if (settings.LongMonthNames.at(i).startsWith(typed, Qt::CaseInsensitive)) {
            if (found != 0)
                return 0;  // the prefix fits more than one month
            found = i + 1;
        }
    }
    return found;
}

// The date written in the short date format, or an invalid date.
QDate dateInFormat(const QString& text, const DateFormatSettings& settings, const WordDelimiters& delimiters)
{
    // A separator before the first word or after the last is no empty word to skip: in
    // "-0001-12-31" it is the sign of the year.
    const QString trimmed = text.trimmed();
    // The empty test must come first, because front() and back() need at least one character.
    if (trimmed.isEmpty() || delimiters.contains(trimmed.front()) || delimiters.contains(trimmed.back()))
        return {};
    if (WordCount(text, delimiters) != 3)
        return {};
    // The order names the first part: 0 for month, day, year; 1 for day, month, year; 2 for year,
    // month, day. With "M/d/yyyy", "2/28/2025" splits into month 2, day 28 and year 2025.
    const int order = GetDateOrder(settings.ShortDateFormat);
    const QString first = GetWordInfo(text, 1, delimiters).Text;
    const QString second = GetWordInfo(text, 2, delimiters).Text;
    const QString third = GetWordInfo(text, 3, delimiters).Text;
    const QString& monthWord = order == 0 ? first : second;
    const QString& dayWord = order == 0 ? second : (order == 1 ? first : third);
    const QString& yearWord = order == 2 ? first : third;
    // The format is split by the same delimiters as the text, so its month word tells how the
    // month was typed: "dd-MMM-yyyy" gives "MMM" and leads to the short names.
    const QString monthPattern = GetWordInfo(settings.ShortDateFormat, order == 0 ? 1 : 2, delimiters).Text;
    int year = 0;
    int day = 0;
    // The year is taken as typed, with no century added: "25" means the year 25.
    if (!readNumber(yearWord, year))
        return {};
    const int month = monthOfWord(monthWord, monthPattern, settings);
    if (month == 0 || !readNumber(dayWord, day))
        return {};
    return QDate(year, month, day);  // invalid for an impossible day
}

// "2025-02-28": the calendar date of ISO 8601, with its four-digit year.
QDate isoDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    // The pattern lets through digits only, so the conversions cannot fail; an impossible date
    // such as 2025-02-30 comes back invalid.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

// The dates a column of type DATE can hold: from 0001-01-01 to 9999-12-31.
bool inStoredRange(const QDate& date)
{
    return date.isValid() && date >= FirstStoredDate && date <= LastStoredDate;
}

// "13:45:10.123": hours, minutes, seconds and a fraction of one to four digits. Invalid when the
// fraction has a fourth digit other than 0, which a QTime cannot hold.
QTime timeWithFraction(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})\\.(\\d{1,4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // Padding on the right keeps the value of the fraction: ".5" becomes "5000" and gives 500
    // milliseconds. ".1230" gives 123, while ".1234" is refused rather than cut.
    const QString fraction = match.captured(4).leftJustified(4, QLatin1Char('0'));
    if (fraction.at(3) != QLatin1Char('0'))
        return {};
    return QTime(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 fraction.left(3).toInt());
}

// The date and, after a blank, the time, both in the box's formats.
QDateTime dateTimeInFormat(const QString& trimmed, const DateFormatSettings& settings)
{
    // The blank after the date: after its third word when the date itself is written with
    // blanks ("29 Feb 2024 13:05:59" in the C locale), else the first one.
    qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (settings.DateSeparator == QLatin1Char(' ')) {
        static const QRegularExpression threeWords(QStringLiteral("^\\S+\\s+\\S+\\s+\\S+"));
        const QRegularExpressionMatch words = threeWords.match(trimmed);
        // When the third word ends the text there is no time, and -1 makes the whole text the
        // date.
        blank = words.hasMatch() && words.capturedEnd() < trimmed.size() ? words.capturedEnd() : -1;
    }
    const QDate date = ParseDate(blank < 0 ? trimmed : trimmed.left(blank), settings);
    if (!date.isValid())
        return {};
    // A date alone means midnight, but a time that is present and unreadable makes the whole
    // result invalid.
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QTime time = ParseTime(trimmed.mid(blank + 1), settings);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

// "2025-02-28", "2025-02-28 13:45:10" or "2025-02-28T13:45:10.123".
QDateTime isoDateTime(const QString& trimmed, const DateFormatSettings& settings)
{
    // Group 2 starts at the first character of the time that is not blank, and is absent when the
    // date stands alone.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[T ]\\s*(\\S.*))?$"));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    const QDate date = match.hasMatch() ? isoDate(match.captured(1)) : QDate();
    if (!inStoredRange(date))
        return {};
    if (!match.hasCaptured(2))
        return QDateTime(date, QTime(0, 0));
    const QTime time = ParseTime(match.captured(2), settings);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace

DateFormatSettings DateFormatSettings::FromLocale(const QLocale& locale)
{
    DateFormatSettings settings;
    // The separator below is taken from the widened format, so this line must come first.
    settings.ShortDateFormat = WidenTwoDigitYear(locale.dateFormat(QLocale::ShortFormat));
    settings.DateSeparator = DateSeparatorOf(settings.ShortDateFormat);
    settings.TimeFormat = locale.timeFormat(QLocale::LongFormat);
    // Zone names cannot be typed back into a box.
    settings.TimeFormat.remove(QLatin1Char('t')).replace(QLatin1String("  "), QLatin1String(" "));
    // Removing the zone letters can leave a blank at the end: "HH:mm:ss t" is "HH:mm:ss " until it
    // is trimmed.
    settings.TimeFormat = settings.TimeFormat.trimmed();
    // QLocale counts months from 1 and the lists from 0, so month m stands at m - 1. monthOfWord
    // and DateToText both rely on this.
    for (int month = 1; month <= 12; ++month) {
        settings.ShortMonthNames.append(locale.monthName(month, QLocale::ShortFormat));
        settings.LongMonthNames.append(locale.monthName(month, QLocale::LongFormat));
    }
    settings.AmText = locale.amText();
    settings.PmText = locale.pmText();
    return settings;
}

// Works on a copy that keeps the month names and time format. The separator must change with the
// format, since ParseDate splits the typed text by it. The format is used as given, without
// widening a two-digit year.
DateFormatSettings DateFormatSettings::WithShortDateFormat(const QString& format) const
{
    DateFormatSettings settings = *this;
    settings.ShortDateFormat = format;
    settings.DateSeparator = DateSeparatorOf(format);
    return settings;
}

// "dd/MM/yy" becomes "dd/MM/yyyy". A two-digit year would not survive a round trip: DateToText
// would write 2025 as "25", and dateInFormat would read that as the year 25.
QString WidenTwoDigitYear(const QString& format)
{
    QString widened;
    for (qsizetype i = 0; i < format.size();) {
        if (format.at(i) == QLatin1Char('y')) {
            qsizetype end = i;
            // Measures the whole run before deciding, so "yyyy" is not taken for two pairs and
            // widened twice.
            while (end < format.size() && format.at(end) == QLatin1Char('y'))
                ++end;
            widened += (end - i == 2) ? QStringLiteral("yyyy") : format.mid(i, end - i);
            i = end;
        } else {
            widened += format.at(i++);
        }
    }
    return widened;
}

// Takes the first character that is neither a letter nor an apostrophe: "dd.MM.yyyy" gives "." and
// "d MMM yyyy" gives a blank. A format without one, such as "yyyyMMdd", gives "/".
QChar DateSeparatorOf(const QString& format)
{
    for (QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\''))
            return c;
    }
    return QLatin1Char('/');
}

// Three pairs of zeros whatever the format's order or year width, such as "00/00/00". IsEmptyDate
// compares with this exact text, so the two must change together.
QString EmptyDateText(const DateFormatSettings& settings)
{
    const QString pair = QStringLiteral("00");
    return pair + settings.DateSeparator + pair + settings.DateSeparator + pair;
}

// TextToDate and TextToDateTime return an invalid value both for an empty box and for unreadable
// text; this test tells the two cases apart.
bool IsEmptyDate(const QString& text, const DateFormatSettings& settings)
{
    return text.trimmed().isEmpty() || text == EmptyDateText(settings);
}

int GetDateOrder(const QString& format)
{
    // The first day, month or year letter decides and the rest is not looked at: "dd.MM.yyyy"
    // gives 1. Case does not matter here.
    for (QChar c : format) {
        switch (c.toUpper().unicode()) {
        case 'D': return 1;
        case 'M': return 0;
        case 'Y':
        case 'E': return 2;
        default: break;
        }
    }
    // A format without any of these letters counts as month first.
    return 0;
}

QDate ParseDate(const QString& text, const DateFormatSettings& settings)
{
    return ParseDate(text, settings, WordDelimiters{settings.DateSeparator});
}

QDate ParseDate(const QString& text, const DateFormatSettings& settings, const WordDelimiters& delimiters)
{
    // The box's own format goes first, and ISO text usually fails it and reaches the fallback.
    // With "dd-MM-yyyy", "2025-02-28" would mean day 2025 of February in the year 28, which is no
    // valid date, so isoDate reads it instead.
    const QDate typed = dateInFormat(text, settings, delimiters);
    const QDate date = typed.isValid() ? typed : isoDate(text);
    // The range is checked after both attempts, so neither form can bring in a date the column
    // cannot hold.
    return inStoredRange(date) ? date : QDate();
}

QDate TextToDate(const QString& text, const DateFormatSettings& settings)
{
    if (IsEmptyDate(text, settings))
        return {};
    return ParseDate(text, settings);
}

QTime ParseTime(const QString& text, const DateFormatSettings& settings)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The C locale expects English AM and PM, the same marks TimeToText writes, so written times
    // can be read back.
    const QLocale c = QLocale::c();
    // The first format that fits wins, with the box's own in front. "13:45" fails the forms with
    // seconds and is read by "H:mm" with 0 seconds; "1:45 PM" gets as far as "h:mm AP".
    for (const QString& format : {settings.TimeFormat, QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"),
                                  QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP")}) {
        const QTime time = c.toTime(trimmed, format);
        if (time.isValid())
            return time;
    }
    // None of the fixed formats has a fraction, so text such as "13:45:10.123" ends up here.
    return timeWithFraction(trimmed);
}

QDateTime TextToDateTime(const QString& text, const DateFormatSettings& settings)
{
    if (IsEmptyDate(text, settings))
        return {};
    const QString trimmed = text.trimmed();
    const QDateTime typed = dateTimeInFormat(trimmed, settings);
    // The ISO reading still matters after the first attempt: it accepts "T" before the time, and
    // it handles ISO text when the box's dates are written with blanks and the split by three
    // words finds no time.
    return typed.isValid() ? typed : isoDateTime(trimmed, settings);
}

QString DateToText(const QDate& date, const DateFormatSettings& settings)
{
    if (!date.isValid())
        return EmptyDateText(settings);
    // Month names come from the settings, not from the C locale that writes the numbers.
    const QString& format = settings.ShortDateFormat;
    QString text;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // The length of a run of equal letters selects the form: for 28 February 2025, "d MMM
        // yyyy" gives "28 Feb 2025".
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        // Padding to the run length never cuts: day 5 is "5" for "d" and "05" for "dd", while day
        // 28 is "28" for both. Years of three or more letters are padded to four digits, so the
        // year 25 is written "0025". Longer runs of "d" give English day names from the C locale,
        // and anything else, separators included, is copied.
        if (c == QLatin1Char('d') && run <= 2)
            text += QString::number(date.day()).rightJustified(int(run), QLatin1Char('0'));
        else if (c == QLatin1Char('M') && run <= 2)
            text += QString::number(date.month()).rightJustified(int(run), QLatin1Char('0'));
        else if (c == QLatin1Char('M') && run == 3)
            text += settings.ShortMonthNames.value(date.month() - 1);
        else if (c == QLatin1Char('M'))
            text += settings.LongMonthNames.value(date.month() - 1);
        else if (c == QLatin1Char('y') && run <= 2)
            text += QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
        else if (c == QLatin1Char('y'))
            text += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
        else if (c == QLatin1Char('d'))
            text += QLocale::c().toString(date, format.mid(i, run));
        else
            text += format.mid(i, run);
        i += run;
    }
    return text;
}

QString TimeToText(const QTime& time, const DateFormatSettings& settings)
{
    // An invalid time is written as midnight, so the text still fits the format.
    return QLocale::c().toString(time.isValid() ? time : QTime(0, 0), settings.TimeFormat);
}

QString DateFormsHint(const DateFormatSettings& settings, bool withTime, DateForms forms)
{
    // A day above 12 cannot be mistaken for a month, and an hour above 12 shows whether the box
    // uses a 12-hour or a 24-hour clock.
    const QDateTime sample(QDate(2025, 2, 28), QTime(13, 45, 10));
    const QString iso = withTime ? sample.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : sample.date().toString(Qt::ISODate);
    const QString own = withTime ? DateTimeToText(sample, settings) : DateToText(sample.date(), settings);
    if (forms == DateForms::OwnOnly)
        return QStringLiteral("Type it as %1.").arg(own);
    // When the box's own format is already ISO, the form is named once instead of twice.
    if (own == iso)
        return QStringLiteral("Type it as %1.").arg(iso);
    return QStringLiteral("Type it as %1 or %2.").arg(iso, own);
}

QString DateTimeToText(const QDateTime& dateTime, const DateFormatSettings& settings)
{
    // An invalid value gets the empty date text without a time, because IsEmptyDate recognises
    // exactly that when the text is read again.
    if (!dateTime.isValid() || !dateTime.date().isValid())
        return EmptyDateText(settings);
    return DateToText(dateTime.date(), settings) + QLatin1Char(' ') + TimeToText(dateTime.time(), settings);
}

// Cuts the fraction out of the first time with seconds and returns it apart from the text, with no
// limit on its digits: "2025-02-28 13:45:10.1200" gives "2025-02-28 13:45:10" and "12". Text
// without a fraction comes back unchanged with empty digits.
TimeFraction SplitTimeFraction(const QString& text)
{
    static const QRegularExpression fractional(QStringLiteral("(\\d{1,2}:\\d{2}:\\d{2})\\.(\\d+)"));
    const QRegularExpressionMatch match = fractional.match(text);
    if (!match.hasMatch())
        return {text, {}};
    QString digits = match.captured(2);
    // Trailing zeros add nothing to a fraction, so ".000" leaves no digits at all, though it is
    // still removed from the text.
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString whole = text;
    // Replaces just the matched part by its time, so a date before it or an AM/PM mark after it is
    // kept.
    whole.replace(match.capturedStart(), match.capturedLength(), match.captured(1));
    return {whole, digits};
}

QString TimeFormatWithFraction(const QString& format, const QString& digits)
{
    QString written = format;
    qsizetype seconds = written.indexOf(QStringLiteral("ss"));
    // A fraction needs seconds to follow, so a format without them gets ":ss" after the minutes,
    // or at the end if it has no "mm" either. This happens even when there are no digits to add.
    if (seconds < 0) {
        const qsizetype minutes = written.indexOf(QStringLiteral("mm"));
        written.insert(minutes < 0 ? written.size() : minutes + 2, QStringLiteral(":ss"));
        seconds = written.indexOf(QStringLiteral("ss"));
    }
    // The digits go in as quoted text, which Qt writes unchanged: "HH:mm" with "12" becomes
    // "HH:mm:ss'.12'". This can show more digits than the milliseconds a QTime holds.
    if (!digits.isEmpty())
        written.insert(seconds + 2, QStringLiteral("'.") + digits + QLatin1Char('\''));
    return written;
}

} // namespace kito
