#include "GridFilter.h"

#include <algorithm>

#include <QDateTime>
#include "WildMatch.h"

#include <QLocale>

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

qint64 FilterInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

double FilterFloat(const QString& text)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char(' '));
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    return ok ? value : 0.0;
}

QDateTime FilterDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                               "MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy HH:mm", "MM/dd/yyyy", "dd.MM.yyyy HH:mm:ss",
                               "dd.MM.yyyy"}) {
        const QDateTime parsed = QDateTime::fromString(trimmed, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    const QTime time = QTime::fromString(trimmed, Qt::ISODateWithMs);
    if (time.isValid())
        return QDateTime(QDate(1899, 12, 30), time);
    return {};
}

namespace {

// -1, 0 or 1 as the field compares with the value.
int compareTyped(const FilterValue& field, const QString& text, const QString& value)
{
    switch (field.kind) {
    case CompareKind::Integer: {
        const qint64 left = field.value.toLongLong();
        const qint64 right = FilterInteger(value);
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    case CompareKind::Float: {
        const double left = field.value.toDouble();
        const double right = FilterFloat(value);
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    case CompareKind::DateTime: {
        // An empty date is the zero date; an unreadable value compares as it.
        const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
        QDateTime left = field.value.toDateTime();
        QDateTime right = FilterDateTime(value);
        if (!left.isValid())
            left = zero;
        if (!right.isValid())
            right = zero;
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    case CompareKind::Text: break;
    }
    // Ordinal, code unit by code unit.
    const int result = QString::compare(text, value, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

bool MatchFilterValue(const FilterValue& field, const QString& rawValue, FilterOperation operation,
                      bool caseSensitive)
{
    QString text = field.text;
    QString value = rawValue;
    if (!caseSensitive) {
        text = text.toUpper();
        value = value.toUpper();
    }
    const bool occurs = !value.isEmpty();
    switch (operation) {
    case FilterOperation::Equals: return WildMatch(value, text);
    case FilterOperation::NotEquals: return !WildMatch(value, text);
    case FilterOperation::Greater: return compareTyped(field, text, value) > 0;
    case FilterOperation::GreaterOrEqual: return compareTyped(field, text, value) >= 0;
    case FilterOperation::Less: return compareTyped(field, text, value) < 0;
    case FilterOperation::LessOrEqual: return compareTyped(field, text, value) <= 0;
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

bool AcceptsCondition(const FilterData& filter, const FilterValue& field)
{
    if (filter.kind != FilterKind::Condition)
        return true;
    const bool first = MatchFilterValue(field, filter.value1, filter.operation1, filter.caseSensitive);
    if (filter.operation2 == FilterOperation::None)
        return first;
    if (filter.andJoin && !first)
        return false;
    if (!filter.andJoin && first)
        return true;
    return MatchFilterValue(field, filter.value2, filter.operation2, filter.caseSensitive);
}

FilterChain::FilterChain(QList<FilterData> filters, QList<int> columns)
    : m_filters(std::move(filters)), m_columns(std::move(columns)), m_counters(m_filters.size(), 0)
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
