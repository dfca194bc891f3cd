/*
 * Reads typed dates and times by turning display masks into regular expressions. patternOf builds
 * an expression with a parallel list of parts, match runs it and fills a Fields, and dateOf and
 * timeOf check the ranges and make the values. The readers of DateTimeForm try the user's masks
 * before the fixed forms, and a text that fits the shape of a mask but holds an impossible value
 * is refused, not tried again in another form. The same masks are listed by forms and refusal when
 * a text is turned down.
 */
#include "DateTimeForm.h"

#include "model/Options.h"

#include <QHash>
#include <QRegularExpression>

namespace model {

namespace {

// Rest is the unread tail after a date, which readTimestamp hands to readTime.
enum class Part { Year, Month, Day, Hour, Minute, Second, Fraction, Rest };

// A mask turned into a pattern: each field a group, the part it stands for in `parts`.
struct MaskPattern {
    QString source;
    // Entry n - 1 belongs to capturing group n, so each capturing group added to source needs its
    // entry here, in the same order; "(?:" groups take none.
    QList<Part> parts;
};

// Looks for a field letter outside quotes, in either case; the letter must be passed in lower
// case. In hh:mm "hrs" there is no "s" field, as the quoted text is skipped.
bool hasLetter(const QString& mask, QChar letter)
{
    bool quoted = false;
    QChar quote;
    for (const QChar c : mask) {
        if (quoted) {
            quoted = c != quote;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quoted = true;
            quote = c;
            continue;
        }
        if (c.toLower() == letter)
            return true;
    }
    return false;
}

void addLiteral(MaskPattern& pattern, QStringView text)
{
    // A blank in the mask takes one or more blanks in the text, so two in a row need at least two.
    // Other characters are escaped, or the full stop in "dd.mm" would match anything.
    for (const QChar c : text)
        pattern.source += c.isSpace() ? QStringLiteral("\\s+") : QRegularExpression::escape(QString(c));
}

const QString& fractionGroup()
{
    // The group captures the digits without their separator, and the whole of it may be missing.
    static const QString group = QStringLiteral("(?:[.,](\\d{1,4}))?");
    return group;
}

// The mask read as the grid writes it (kito::FormatDateTimeMask, data::MaskedDateTimeText): an
// "m" right after an hour is minutes; a fraction of a second follows the seconds, or the minutes
// with the seconds before it, where the mask has no milliseconds.
MaskPattern patternOf(const QString& mask)
{
    MaskPattern pattern;
    // Looked up before the loop, because what a minute or second field accepts depends on fields
    // that may come later in the mask.
    const bool milliseconds = hasLetter(mask, QLatin1Char('z'));
    const bool seconds = hasLetter(mask, QLatin1Char('s'));
    const QString number = QStringLiteral("(\\d{1,2})");
    // Tells minutes from months: in "dd/mm/yyyy hh:mm" the first "mm" follows a day and is the
    // month, the second follows an hour and is the minutes.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = mask.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the mask as literal text, and the
            // step past the end then stops the loop.
            const qsizetype end = close < 0 ? mask.size() : close;
            addLiteral(pattern, QStringView(mask).mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        // A run of one letter, in either case, is a single field, so "d" and "dd" read the same
        // texts.
        qsizetype length = 0;
        while (i + length < mask.size() && mask[i + length].toLower() == lower)
            ++length;
        const bool minutes = lower == QLatin1Char('n') || (lower == QLatin1Char('m') && afterHour);
        if (lower == QLatin1Char('y')) {
            pattern.source += QStringLiteral("(\\d{4})");
            pattern.parts << Part::Year;
        } else if (minutes) {
            pattern.source += number;
            pattern.parts << Part::Minute;
            if (!seconds && !milliseconds) {
                // With the mask "hh:mm" this reads "10:30", "10:30:15" and "10:30:15.5". The
                // fraction sits inside the seconds' group, so it cannot follow the minutes
                // directly.
                pattern.source += QStringLiteral("(?::(\\d{1,2})") + fractionGroup() + QLatin1Char(')') + QLatin1Char('?');
                pattern.parts << Part::Second << Part::Fraction;
            }
        } else if (lower == QLatin1Char('m') || lower == QLatin1Char('d') || lower == QLatin1Char('h')
                   || lower == QLatin1Char('s')) {
            pattern.source += number;
            pattern.parts << (lower == QLatin1Char('m')   ? Part::Month
                              : lower == QLatin1Char('d') ? Part::Day
                              : lower == QLatin1Char('h') ? Part::Hour
                                                          : Part::Second);
            // Where the mask has a "z" field, that field takes the fraction; a second group here
            // would compete for the same digits.
            if (lower == QLatin1Char('s') && !milliseconds) {
                pattern.source += fractionGroup();
                pattern.parts << Part::Fraction;
            }
        } else if (lower == QLatin1Char('z')) {
            pattern.source += QStringLiteral("(\\d{1,4})");
            pattern.parts << Part::Fraction;
        } else {
            addLiteral(pattern, QStringView(mask).mid(i, length));
            i += length;
            continue; // separators keep an hour's claim on the next "mm"
        }
        // Any field other than an hour ends the claim, so only the first "m" run after an hour can
        // be minutes.
        afterHour = lower == QLatin1Char('h');
        i += length;
    }
    return pattern;
}

// What a text read by a pattern holds; -1 for a field it has not.
struct Fields {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    // Kept as digits, since ".5" and ".0005" would both become the number 5.
    QString fraction;
    QString rest;
    bool hasRest = false;

    // One part is enough for either test; whether the parts make a whole value is left to dateOf
    // and timeOf.
    bool hasDate() const { return year >= 0 || month >= 0 || day >= 0; }
    bool hasTime() const { return hour >= 0 || minute >= 0 || second >= 0 || !fraction.isEmpty(); }
};

// Gives the fields when the pattern covers the whole text, and nothing when the shape differs.
// Ranges are not checked here, so "45/13/2024" still matches a "dd/mm/yyyy" mask.
std::optional<Fields> match(const MaskPattern& pattern, const QString& text)
{
    // A filter reads its value once for each row: each thread keeps the patterns it made.
    thread_local QHash<QString, QRegularExpression> compiled;
    auto known = compiled.constFind(pattern.source);
    if (known == compiled.constEnd()) {
        // Keeps the cache bounded: once it holds 65 patterns, the next new one empties it first.
        if (compiled.size() > 64)
            compiled.clear();
        known = compiled.insert(pattern.source, QRegularExpression(QStringLiteral("^") + pattern.source + QStringLiteral("$"),
                                                                   QRegularExpression::CaseInsensitiveOption));
    }
    const QRegularExpressionMatch found = known->match(text);
    if (!found.hasMatch())
        return std::nullopt;
    Fields fields;
    for (int group = 1; group <= pattern.parts.size(); ++group) {
        // An optional group that took no part leaves its field at -1, so "10:30" has no seconds
        // rather than zero seconds.
        if (!found.hasCaptured(group))
            continue;
        const QString captured = found.captured(group);
        const int value = captured.toInt();
        switch (pattern.parts[group - 1]) {
        case Part::Year: fields.year = value; break;
        case Part::Month: fields.month = value; break;
        case Part::Day: fields.day = value; break;
        case Part::Hour: fields.hour = value; break;
        case Part::Minute: fields.minute = value; break;
        case Part::Second: fields.second = value; break;
        case Part::Fraction: fields.fraction = captured; break;
        case Part::Rest:
            fields.rest = captured;
            fields.hasRest = true;
            break;
        }
    }
    return fields;
}

std::optional<QDate> dateOf(const Fields& fields)
{
    // All three parts are needed; a mask such as "mm/yyyy" cannot give a date.
    if (fields.year < 0 || fields.month < 0 || fields.day < 0)
        return std::nullopt;
    const QDate date(fields.year, fields.month, fields.day);
    if (!date.isValid() || date < QDate(1, 1, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    return date;
}

std::optional<fb::TimeOfDay> timeOf(const Fields& fields)
{
    // The hour is required. A missing minute or second is -1, which passes these upper limits and
    // is raised to 0 below.
    if (fields.hour < 0 || fields.hour > 23 || fields.minute > 59 || fields.second > 59)
        return std::nullopt;
    // Padded on the right to ten-thousandths of a second: "5" becomes 5000, "05" becomes 500 and
    // no fraction becomes 0.
    const int fraction = fields.fraction.leftJustified(4, QLatin1Char('0')).toInt();
    return fb::TimeOfDay::fromParts(fields.hour, std::max(fields.minute, 0), std::max(fields.second, 0), fraction);
}

MaskPattern isoDatePattern()
{
    return {QStringLiteral("(\\d{4})-(\\d{1,2})-(\\d{1,2})"), {Part::Year, Part::Month, Part::Day}};
}

// "03.04.2024": day, month and year between full stops, which the server reads day first too.
MaskPattern dottedDatePattern()
{
    return {QStringLiteral("(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})"), {Part::Day, Part::Month, Part::Year}};
}

MaskPattern plainTimePattern()
{
    // Minutes and seconds need two digits here, unlike in a mask, so "10:5" is not read as a time.
    return {QStringLiteral("(\\d{1,2}):(\\d{2})(?::(\\d{2})") + fractionGroup() + QStringLiteral(")?"),
            {Part::Hour, Part::Minute, Part::Second, Part::Fraction}};
}

// A date pattern that a time of day may follow, after blanks (or a "T" for ISO 8601).
MaskPattern withTimeAfter(MaskPattern pattern, const QString& separator)
{
    // The tail is optional and starts with a non-blank: "2024-04-03 10:30" leaves "10:30" as Rest.
    // Its group comes last to match the appended part, so the separator must not hold a capturing
    // group of its own.
    pattern.source += QStringLiteral("(?:") + separator + QStringLiteral("(\\S.*))?");
    pattern.parts << Part::Rest;
    return pattern;
}

// The date part of a date and time mask: up to the first blank before an hour.
QString datePartOf(const QString& mask)
{
    const QString trimmed = mask.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    // "dd/mm/yyyy hh:mm:ss" gives "dd/mm/yyyy"; a mask without a blank is returned whole.
    return blank > 0 ? trimmed.left(blank) : trimmed;
}

// A mask as a refusal names it: a two-digit year as the four digits it reads.
QString shownMask(const QString& mask)
{
    // The look-around on both sides leaves a run of three or more "y" alone, so "dd/mm/yy" becomes
    // "dd/mm/yyyy" and "yyyy" stays as it is.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<![yY])[yY]{1,2}(?![yY])"));
    return QString(mask.trimmed()).replace(twoDigitYear, QStringLiteral("yyyy"));
}

} // namespace

// Takes copies of the masks, so a form already made does not follow a later change of the options.
DateTimeForm DateTimeForm::current()
{
    const Options& options = GlobalOptions();
    return DateTimeForm(options.DateDisplayFormat, options.TimeDisplayFormat, options.DateTimeDisplayFormat);
}

DateTimeForm::DateTimeForm(QString dateMask, QString timeMask, QString dateTimeMask)
    : m_dateMask(std::move(dateMask)), m_timeMask(std::move(timeMask)), m_dateTimeMask(std::move(dateTimeMask))
{
}

std::optional<QDate> DateTimeForm::readDate(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (!m_dateMask.trimmed().isEmpty()) {
        if (const auto fields = match(patternOf(m_dateMask.trimmed()), trimmed)) {
            // A date mask that shows a time of day too: the day is read when the time is
            // midnight, as the grid shows every date.
            const auto date = dateOf(*fields);
            if (date && (!fields->hasTime() || (timeOf(*fields) && timeOf(*fields)->fractions == 0)))
                return date;
            // A text of the mask's shape is settled here. With the mask "mm.dd.yyyy", "13.04.2024"
            // has month 13 and is refused, not read again below as 13 April.
            return std::nullopt;
        }
    }
    for (const MaskPattern& pattern : {isoDatePattern(), dottedDatePattern()}) {
        if (const auto fields = match(pattern, trimmed))
            return dateOf(*fields);
    }
    return std::nullopt;
}

std::optional<fb::TimeOfDay> DateTimeForm::readTime(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (!m_timeMask.trimmed().isEmpty()) {
        // A time mask that read a date part is passed over. Otherwise its match decides, so
        // "25:00:00" under "hh:mm:ss" ends here without a value.
        if (const auto fields = match(patternOf(m_timeMask.trimmed()), trimmed); fields && !fields->hasDate())
            return timeOf(*fields);
    }
    if (const auto fields = match(plainTimePattern(), trimmed))
        return timeOf(*fields);
    return std::nullopt;
}

std::optional<fb::Timestamp> DateTimeForm::readTimestamp(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Turns matched fields into a timestamp, with the time taken from Rest if there is one, else
    // from the mask's own time fields, else midnight. A tail that is no time refuses the whole
    // text, so the date is not kept without it.
    const auto stampOf = [this](const Fields& fields) -> std::optional<fb::Timestamp> {
        const auto date = dateOf(fields);
        if (!date)
            return std::nullopt;
        if (fields.hasRest) {
            const auto time = readTime(fields.rest);
            return time ? std::optional<fb::Timestamp>(fb::Timestamp{*date, *time}) : std::nullopt;
        }
        if (!fields.hasTime())
            return fb::Timestamp{*date, {}};
        const auto time = timeOf(fields);
        return time ? std::optional<fb::Timestamp>(fb::Timestamp{*date, *time}) : std::nullopt;
    };
    // The date and time mask whole, its date part, then the date mask, each with a time after it
    // or alone; the first that reads the text decides.
    QList<MaskPattern> patterns;
    if (!m_dateTimeMask.trimmed().isEmpty()) {
        patterns << patternOf(m_dateTimeMask.trimmed());
        // Catches a time shaped differently from the mask's: under "dd/mm/yyyy hh:mm:ss" the text
        // "03/04/2024 10:30" lacks the seconds, so the date part reads 3 April and readTime takes
        // "10:30".
        patterns << withTimeAfter(patternOf(datePartOf(m_dateTimeMask)), QStringLiteral("\\s+"));
    }
    if (!m_dateMask.trimmed().isEmpty())
        patterns << withTimeAfter(patternOf(m_dateMask.trimmed()), QStringLiteral("\\s+"));
    for (const MaskPattern& pattern : std::as_const(patterns)) {
        // A match without any date field is skipped, while one with a date ends the search even if
        // stampOf refuses it.
        if (const auto fields = match(pattern, trimmed); fields && fields->hasDate())
            return stampOf(*fields);
    }
    if (const auto fields = match(withTimeAfter(isoDatePattern(), QStringLiteral("(?:\\s+|T)")), trimmed))
        return stampOf(*fields);
    if (const auto fields = match(withTimeAfter(dottedDatePattern(), QStringLiteral("\\s+")), trimmed))
        return stampOf(*fields);
    return std::nullopt;
}

std::optional<fb::Timestamp> DateTimeForm::read(const QString& text, TemporalKind kind) const
{
    switch (kind) {
    case TemporalKind::Date:
        if (const auto date = readDate(text))
            return fb::Timestamp{*date, {}};
        return std::nullopt;
    case TemporalKind::Time:
        if (const auto time = readTime(text))
            return fb::Timestamp{QDate(1899, 12, 30), *time};
        return std::nullopt;
    case TemporalKind::Timestamp: return readTimestamp(text);
    }
    return std::nullopt;
}

QString DateTimeForm::forms(TemporalKind kind) const
{
    QStringList forms;
    // Skips empty masks and repeats, so a date mask of "dd.mm.yyyy" is not listed twice.
    const auto add = [&forms](const QString& form) {
        if (!form.isEmpty() && !forms.contains(form))
            forms << form;
    };
    switch (kind) {
    case TemporalKind::Date:
        add(shownMask(m_dateMask));
        add(QStringLiteral("yyyy-mm-dd"));
        add(QStringLiteral("dd.mm.yyyy"));
        break;
    case TemporalKind::Time:
        add(shownMask(m_timeMask));
        add(QStringLiteral("hh:mm:ss.ffff"));
        break;
    case TemporalKind::Timestamp:
        add(shownMask(m_dateTimeMask));
        add(shownMask(m_dateMask));
        add(QStringLiteral("yyyy-mm-dd"));
        add(QStringLiteral("dd.mm.yyyy"));
        break;
    }
    // Commas join all but the last form, which follows "or": three forms read "a, b or c", and a
    // single one stands alone.
    QString text = forms.size() > 1 ? forms.mid(0, forms.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ")
                                          + forms.last()
                                    : forms.value(0);
    if (kind == TemporalKind::Timestamp)
        text += QStringLiteral(", a date alone or with a time hh:mm:ss.ffff after a blank");
    return text;
}

QString DateTimeForm::refusal(const QString& text, TemporalKind kind) const
{
    const QString what = kind == TemporalKind::Date   ? QStringLiteral("a date")
                         : kind == TemporalKind::Time ? QStringLiteral("a time")
                                                      : QStringLiteral("a date and time");
    // The three-argument arg replaces all the places in one pass, so a "%2" typed by the user is
    // shown as typed.
    return QStringLiteral("\"%1\" is not %2: type it as %3.").arg(text, what, forms(kind));
}

} // namespace model
