#include "GridFilter.h"

#include "WildMatch.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace data {

QStringList FilterOperationCaptions()
{
    return {QStringLiteral("equals"),
            QStringLiteral("do not equals"),
            QStringLiteral("is greater"),
            QStringLiteral("is greater or equals"),
            QStringLiteral("is less"),
            QStringLiteral("is less or equals"),
            QStringLiteral("is starting at"),
            QStringLiteral("is not starting at"),
            QStringLiteral("is finished by"),
            QStringLiteral("is not finished by"),
            QStringLiteral("contains"),
            QStringLiteral("do not contains")};
}

std::optional<double> FilterFloat(const QString& text, const kito::NumberForm& form)
{
    const std::optional<QString> number = form.toC(text);
    if (!number)
        return std::nullopt;
    bool ok = false;
    const double value = number->toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

namespace {

// The day a time alone stands on, as the grid's dates count it.
QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

} // namespace

std::optional<fb::Timestamp> FilterTimestamp(const QString& text, model::TemporalKind kind,
                                             const model::DateTimeForm& dates)
{
    // The column's own kind first; a filter compares instants, so a date and time on a date
    // column or a time alone (on the zero date) on a timestamp column compare too.
    if (const auto stamp = dates.read(text, kind))
        return stamp;
    if (kind != model::TemporalKind::Timestamp)
        if (const auto stamp = dates.readTimestamp(text))
            return stamp;
    if (kind != model::TemporalKind::Time)
        if (const auto time = dates.readTime(text))
            return fb::Timestamp{zeroDate(), *time};
    return std::nullopt;
}

model::TemporalKind TemporalKindOf(const fb::ParameterValue& value)
{
    const auto& held = value.storage();
    if (std::holds_alternative<QDate>(held))
        return model::TemporalKind::Date;
    if (std::holds_alternative<fb::TimeOfDay>(held))
        return model::TemporalKind::Time;
    return model::TemporalKind::Timestamp;
}

namespace {

int sign(int comparison)
{
    return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
}

// A decimal number as its digits, so that two of any length compare without rounding: the
// whole part without leading zeros and the fraction without trailing zeros. Zero has neither
// and is never negative.
struct DecimalDigits {
    bool negative = false;
    QString whole;
    QString fraction;
};

// The number whose decimal point stands after the first `point` of the digits (before them
// when `point` is not positive), with the zeros that mean nothing dropped.
DecimalDigits shiftedDecimal(bool negative, const QString& digits, qsizetype point)
{
    DecimalDigits result;
    if (point <= 0)
        result.fraction = QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        result.whole = digits + QString(point - digits.size(), QLatin1Char('0'));
    else {
        result.whole = digits.left(point);
        result.fraction = digits.mid(point);
    }
    while (result.whole.startsWith(QLatin1Char('0')))
        result.whole.remove(0, 1);
    while (result.fraction.endsWith(QLatin1Char('0')))
        result.fraction.chop(1);
    result.negative = negative && !(result.whole.isEmpty() && result.fraction.isEmpty());
    return result;
}

// Sign, whole digits, fraction digits, exponent. A longer exponent than four digits is no
// number a column holds, and would only cost memory.
const QRegularExpression& DecimalPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?$"));
    return pattern;
}

// Reads a number in the C form: "-12.50", "+.5", "1.5e3"; nothing when the text is no decimal
// number.
std::optional<DecimalDigits> readDecimal(const QString& text)
{
    const QRegularExpressionMatch match = DecimalPattern().match(text);
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        return std::nullopt;
    const QString whole = match.captured(2);
    const qsizetype exponent = match.capturedLength(4) > 0 ? match.captured(4).toInt() : 0;
    return shiftedDecimal(match.captured(1) == QLatin1String("-"), whole + match.captured(3),
                          whole.size() + exponent);
}

// A number the user typed, in the number form: "1.000,25" under de_DE, "1,000.25" under C.
std::optional<DecimalDigits> readTypedDecimal(const QString& text, const kito::NumberForm& form)
{
    const std::optional<QString> number = form.toC(text);
    return number ? readDecimal(*number) : std::nullopt;
}

int compareMagnitudes(const DecimalDigits& left, const DecimalDigits& right)
{
    if (left.whole.size() != right.whole.size())
        return left.whole.size() < right.whole.size() ? -1 : 1;
    if (const int wholeOrder = sign(QString::compare(left.whole, right.whole)))
        return wholeOrder;
    return sign(QString::compare(left.fraction, right.fraction));
}

int compareDecimals(const DecimalDigits& left, const DecimalDigits& right)
{
    if (left.negative != right.negative)
        return left.negative ? -1 : 1;
    const int magnitudes = compareMagnitudes(left, right);
    return left.negative ? -magnitudes : magnitudes;
}

// An integer or decimal field's value (an edited cell holds the text typed); an unreadable
// value or text compares as 0.
DecimalDigits exactValue(const QVariant& value)
{
    const QString text = value.metaType() == QMetaType::fromType<fb::Numeric>()
                             ? value.value<fb::Numeric>().toString()
                             : value.toString();
    return readDecimal(text).value_or(DecimalDigits{});
}

// A date, time or timestamp as one point in time: its day and the ten-thousandths of a second
// since that day began.
struct Instant {
    qint64 day = 0;
    quint32 fractions = 0;

    auto operator<=>(const Instant&) const = default;
};

// An empty or unreadable date is the zero date.
Instant instantOf(const std::optional<fb::Timestamp>& stamp)
{
    const fb::Timestamp value = stamp.value_or(fb::Timestamp{zeroDate(), {}});
    return {value.date.toJulianDay(), value.time.fractions};
}

// A date field starts at midnight, a time field stands on the zero date; an edited cell holds
// the text typed.
Instant fieldInstant(const fb::ParameterValue& value, const model::DateTimeForm& dates)
{
    const auto& held = value.storage();
    if (const auto* stamp = std::get_if<fb::Timestamp>(&held))
        return instantOf(*stamp);
    if (const auto* date = std::get_if<QDate>(&held))
        return instantOf(fb::Timestamp{*date, {}});
    if (const auto* time = std::get_if<fb::TimeOfDay>(&held))
        return instantOf(fb::Timestamp{zeroDate(), *time});
    if (const auto* text = std::get_if<QString>(&held))
        return instantOf(FilterTimestamp(*text, model::TemporalKind::Timestamp, dates));
    return instantOf(std::nullopt);
}

template <typename T>
int threeWay(const T& left, const T& right)
{
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool ordersValues(FilterOperation operation)
{
    return operation == FilterOperation::Greater || operation == FilterOperation::GreaterOrEqual
        || operation == FilterOperation::Less || operation == FilterOperation::LessOrEqual;
}

bool isNumberKind(CompareKind kind)
{
    return kind == CompareKind::Integer || kind == CompareKind::Decimal || kind == CompareKind::Float;
}

// A pattern for a number's exact text: the form's decimal mark as the point, its grouping marks
// left out.
QString patternInCForm(const QString& value, const kito::NumberForm& form)
{
    QString pattern;
    pattern.reserve(value.size());
    for (const QChar c : value) {
        if (c == form.decimalMark())
            pattern += QLatin1Char('.');
        else if (c != form.groupMark() && !(form.groupMark().isSpace() && c.isSpace()))
            pattern += c;
    }
    return pattern;
}

// -1, 0 or 1 as the field compares with the value.
int compareTyped(const FilterValue& field, const QString& text, const QString& value, const kito::NumberForm& form,
                 const model::DateTimeForm& dates)
{
    switch (field.kind) {
    case CompareKind::Integer:
    case CompareKind::Decimal:
        return compareDecimals(exactValue(field.value.toVariant()), readTypedDecimal(value, form).value_or(DecimalDigits{}));
    case CompareKind::Float:
    {
        const double typed = FilterFloat(value, form).value_or(0.0);
        const double held = field.value.toVariant().toDouble();
        // A FLOAT holds 0.1 as 0.100000001490116...: the typed 0.1 is that same float.
        if (field.single)
            return threeWay(float(held), float(typed));
        return threeWay(held, typed);
    }
    case CompareKind::DateTime:
        return threeWay(fieldInstant(field.value, dates),
                        instantOf(FilterTimestamp(value, TemporalKindOf(field.value), dates)));
    case CompareKind::Text: break;
    }
    // Ordinal, code unit by code unit.
    const int result = QString::compare(text, value, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

bool MatchFilterValue(const FilterValue& field, const QString& rawValue, FilterOperation operation,
                      bool caseSensitive, const kito::NumberForm& form, const model::DateTimeForm& dates)
{
    const bool number = isNumberKind(field.kind);
    // "equals" a number as the grid shows it, grouped or not, is that number.
    if (number && (operation == FilterOperation::Equals || operation == FilterOperation::NotEquals)
        && !rawValue.contains(QLatin1Char('*')) && !rawValue.contains(QLatin1Char('?')) && form.toC(rawValue)) {
        const bool equal = !field.value.isNull() && compareTyped(field, field.text, rawValue, form, dates) == 0;
        return operation == FilterOperation::Equals ? equal : !equal;
    }
    // So is a date, time or timestamp as the grid shows it ("12/14/2026", "10:00:00"): its text
    // here is another form ("2026-12-14", "10:00:00.0000"), which only a pattern is matched with.
    if (field.kind == CompareKind::DateTime
        && (operation == FilterOperation::Equals || operation == FilterOperation::NotEquals)
        && !rawValue.contains(QLatin1Char('*')) && !rawValue.contains(QLatin1Char('?')) && FilterTimestamp(rawValue, TemporalKindOf(field.value), dates)) {
        const bool equal = !field.value.isNull() && compareTyped(field, field.text, rawValue, form, dates) == 0;
        return operation == FilterOperation::Equals ? equal : !equal;
    }
    QString text = field.text;
    QString value = number ? patternInCForm(rawValue, form) : rawValue;
    if (!caseSensitive) {
        text = text.toUpper();
        value = value.toUpper();
    }
    const bool occurs = !value.isEmpty();
    // A number is compared with the value as typed, in the number form.
    const QString& ordered = number ? rawValue : value;
    // NULL is no value: neither greater nor less than any, as in a WHERE clause. Read as 0, the
    // zero date or an empty text, it would pass "is less or equals 0" and the like.
    if (field.value.isNull() && ordersValues(operation))
        return false;
    switch (operation) {
    case FilterOperation::Equals: return WildMatch(value, text);
    case FilterOperation::NotEquals: return !WildMatch(value, text);
    case FilterOperation::Greater: return compareTyped(field, text, ordered, form, dates) > 0;
    case FilterOperation::GreaterOrEqual: return compareTyped(field, text, ordered, form, dates) >= 0;
    case FilterOperation::Less: return compareTyped(field, text, ordered, form, dates) < 0;
    case FilterOperation::LessOrEqual: return compareTyped(field, text, ordered, form, dates) <= 0;
    case FilterOperation::StartsWith: return occurs && text.startsWith(value);
    case FilterOperation::NotStartsWith: return !(occurs && text.startsWith(value));
    case FilterOperation::EndsWith: return text.endsWith(value);
    case FilterOperation::NotEndsWith: return !text.endsWith(value);
    case FilterOperation::Contains: return occurs && text.contains(value);
    case FilterOperation::NotContains: return !(occurs && text.contains(value));
    case FilterOperation::None: break;
    }
    return true;
}

namespace {

// Why the value cannot be compared with values of the kind; empty when it can.
QString valueProblem(const QString& value, CompareKind kind, const QString& columnName, const kito::NumberForm& form,
                     const model::DateTimeForm& dates, model::TemporalKind temporal)
{
    switch (kind) {
    case CompareKind::Integer:
    case CompareKind::Decimal:
    case CompareKind::Float: {
        const bool number = kind == CompareKind::Float ? FilterFloat(value, form).has_value()
                                                       : readTypedDecimal(value, form).has_value();
        if (number)
            return {};
        return QStringLiteral("The filter of the column \"%1\" compares numbers: \"%2\" is not a number as they "
                              "are written here (%3).")
            .arg(columnName, value, form.example());
    }
    case CompareKind::DateTime:
        if (FilterTimestamp(value, temporal, dates))
            return {};
        return QStringLiteral("The filter of the column \"%1\" compares %2: \"%3\" is none. Type it as %4.")
            .arg(columnName,
                 temporal == model::TemporalKind::Date   ? QStringLiteral("dates")
                 : temporal == model::TemporalKind::Time ? QStringLiteral("times")
                                                         : QStringLiteral("dates and times"),
                 value, dates.forms(temporal));
    case CompareKind::Text: break;
    }
    return {};
}

} // namespace

QString FilterValueProblem(const FilterData& filter, CompareKind kind, const QString& columnName,
                           const kito::NumberForm& form, const model::DateTimeForm& dates, model::TemporalKind temporal)
{
    for (const auto& [operation, value] : {std::pair{filter.operation1, filter.value1}, std::pair{filter.operation2, filter.value2}}) {
        if (!ordersValues(operation))
            continue;
        if (const QString problem = valueProblem(value, kind, columnName, form, dates, temporal); !problem.isEmpty())
            return problem;
    }
    return {};
}

bool AcceptsCondition(const FilterData& filter, const FilterValue& field, const kito::NumberForm& form,
                      const model::DateTimeForm& dates)
{
    if (filter.kind != FilterKind::Condition)
        return true;
    const bool first = MatchFilterValue(field, filter.value1, filter.operation1, filter.caseSensitive, form, dates);
    if (filter.operation2 == FilterOperation::None)
        return first;
    if (filter.andJoin && !first)
        return false;
    if (!filter.andJoin && first)
        return true;
    return MatchFilterValue(field, filter.value2, filter.operation2, filter.caseSensitive, form, dates);
}

FilterChain::FilterChain(QList<FilterData> filters, QList<int> columns, kito::NumberForm form, model::DateTimeForm dates)
    : m_filters(std::move(filters)), m_columns(std::move(columns)), m_counters(m_filters.size(), 0), m_form(form),
      m_dates(std::move(dates))
{
}

bool FilterChain::hasFirstTen() const
{
    return std::any_of(m_filters.begin(), m_filters.end(),
                       [](const FilterData& filter) { return filter.kind == FilterKind::FirstTen; });
}

void FilterChain::reset()
{
    m_counters = QList<int>(m_filters.size(), 0);
}

} // namespace data
