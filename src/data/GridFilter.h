#pragma once
// The per-column filters of a data grid and their evaluation: "First 10..." filters and
// condition filters of one or two comparisons joined by AND or OR. A record is offered column
// by column as a FilterValue (its text and typed value); the filters are plain values that
// the grid's proxy model owns. No widgets, no database.
#include "fb/ParameterValue.h"
#include "kito/NumberForm.h"
#include "model/DateTimeForm.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace data {

enum class FilterOperation {
    None = 0,
    Equals = 1, // wildcard match
    NotEquals,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    StartsWith,
    NotStartsWith,
    EndsWith,
    NotEndsWith,
    Contains,
    NotContains,
};

// The dialog's captions of operations 1 to 12, in order.
QStringList FilterOperationCaptions();

enum class FilterKind { None = 0, FirstTen = 1, Condition = 2 };

// How a field compares in operations 3 to 6. Integers and decimals (NUMERIC, DECIMAL) compare
// exactly with the typed value, digit by digit; dates and times to the ten-thousandth of a
// second; only floats go through double.
enum class CompareKind { Text, Integer, Float, DateTime, Decimal };

struct FilterValue {
    QString text;            // the field's string form; empty for NULL
    fb::ParameterValue value; // the field's typed value as the client gives it (an edited
                              // cell: the text typed); NULL for NULL
    CompareKind kind = CompareKind::Text;
    bool single = false;      // a single-precision float, compared in single precision as the
                              // server compares it
};

// One column's filter (TkitoFilterData).
struct FilterData {
    int counter = 0;
    FilterKind kind = FilterKind::None;
    FilterOperation operation1 = FilterOperation::None;
    FilterOperation operation2 = FilterOperation::None;
    bool andJoin = true;
    QString value1;
    QString value2;
    QString fieldName;
    bool caseSensitive = false;

    bool operator==(const FilterData&) const = default;
};

// One comparison of the field against the value. A NULL field passes no ordering operation
// ("is greater" to "is less or equals"); the text operations see its text, which is empty.
// The value of a number column is typed in the number form, as the grid shows numbers: "equals"
// without a wildcard compares it as a number (1000 equals "1.000" under de_DE and "1,000" or
// "1000" under C); a pattern or a text operation sees the number's exact text with the form's
// decimal mark as its point.
// The value of a date, time or timestamp column is read by the grid's masks first (dates), as the
// grid shows it, then as an ISO 8601 date or a plain time.
bool MatchFilterValue(const FilterValue& field, const QString& value, FilterOperation operation,
                      bool caseSensitive, const kito::NumberForm& form = kito::NumberForm::current(),
                      const model::DateTimeForm& dates = model::DateTimeForm::current());
// A condition filter's answer for the field (kind 2); kind 0 accepts. Kind 1 is counted by the
// caller, which knows the order of the records.
bool AcceptsCondition(const FilterData& filter, const FilterValue& field,
                      const kito::NumberForm& form = kito::NumberForm::current(),
                      const model::DateTimeForm& dates = model::DateTimeForm::current());

// The filters of a grid in the order they were set, each on its column, evaluated record by
// record in the order the user sees: a condition filter answers for the record's value; a
// First-10 filter lets through the first ten records that reach it (those the filters before
// it let through). The counts start from zero at reset().
class FilterChain {
public:
    FilterChain() = default;
    // The values are read in the number form of the moment the chain is made (the user's).
    FilterChain(QList<FilterData> filters, QList<int> columns, kito::NumberForm form = kito::NumberForm::current(),
                model::DateTimeForm dates = model::DateTimeForm::current());

    bool isEmpty() const { return m_filters.isEmpty(); }
    bool hasFirstTen() const;
    void reset();
    const QList<int>& counters() const { return m_counters; }
    // Whether the record passes; valueOf gives the value of a column of the record.
    template <typename ValueOf>
    bool accepts(const ValueOf& valueOf)
    {
        for (int i = 0; i < m_filters.size(); ++i) {
            const FilterData& filter = m_filters[i];
            switch (filter.kind) {
            case FilterKind::None: break;
            case FilterKind::FirstTen:
                if (++m_counters[i] > 10)
                    return false;
                break;
            case FilterKind::Condition:
                if (m_columns.value(i, -1) >= 0 && !AcceptsCondition(filter, valueOf(m_columns[i]), m_form, m_dates))
                    return false;
                break;
            }
        }
        return true;
    }

private:
    QList<FilterData> m_filters;
    QList<int> m_columns;
    QList<int> m_counters;
    kito::NumberForm m_form = kito::NumberForm::current();
    model::DateTimeForm m_dates = model::DateTimeForm::current();
};

// Why a condition filter (whatever its kind says) cannot be set on a column of this kind,
// naming the column and the value: an ordering operation ("is greater" to "is less or equals") of a number column whose
// value is no number, or of a date or time column whose value is no date or time (an empty
// value included). Empty when each of its comparisons reads its value.
QString FilterValueProblem(const FilterData& filter, CompareKind kind, const QString& columnName,
                           const kito::NumberForm& form = kito::NumberForm::current(),
                           const model::DateTimeForm& dates = model::DateTimeForm::current(),
                           model::TemporalKind temporal = model::TemporalKind::Timestamp);

// The value text read as the comparison needs it: a float in the number form (nothing when not
// a number) or a date and time to the ten-thousandth of a second (a time alone stands on
// 30 December 1899; nothing when unreadable). Integers and decimals are not read into a
// number: they compare exactly with the text (see MatchFilterValue).
std::optional<double> FilterFloat(const QString& text, const kito::NumberForm& form = kito::NumberForm::current());
// A date stands at midnight, a time on 30 December 1899; read as `dates` reads a value of the
// column's kind first, then as a date and time, then as a time alone.
std::optional<fb::Timestamp> FilterTimestamp(const QString& text, model::TemporalKind kind,
                                             const model::DateTimeForm& dates = model::DateTimeForm::current());
// The kind of a date, time or timestamp value; a timestamp for any other (an edited cell's text).
model::TemporalKind TemporalKindOf(const fb::ParameterValue& value);

} // namespace data
