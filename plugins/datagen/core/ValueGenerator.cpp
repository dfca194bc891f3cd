/*
 * Turns a rule into one value per call: next() either picks a list line or lets random() draw by
 * the rule's value kind. Every draw goes through below() or unit(), which advance the one engine,
 * so a seed repeats its rows only while the same rules are asked for in the same order. Ranges are
 * half open: the minimum can be drawn, the maximum cannot, and an empty range gives the minimum.
 */
#include "datagen/core/ValueGenerator.h"

#include "datagen/core/ListLine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace datagen {

namespace {

double roundToFourDecimals(double value)
{
    // Halves round away from zero: 1.23456 becomes 1.2346.
    return std::round(value * 10000.0) / 10000.0;
}

} // namespace

ValueGenerator::ValueGenerator(quint64 seed) : m_engine(seed) {}

quint64 ValueGenerator::clockSeed()
{
    return static_cast<quint64>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

quint64 ValueGenerator::below(quint64 count)
{
    // Without this test count - 1 would wrap to the largest 64-bit number. The engine is not
    // advanced here.
    if (count == 0)
        return 0;
    return std::uniform_int_distribution<quint64>(0, count - 1)(m_engine);
}

double ValueGenerator::unit()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
}

GeneratedValue ValueGenerator::next(const TTestField& rule)
{
    if (rule.generationType == GenerationType::Random)
        return random(rule);
    if (rule.listLines.isEmpty())
        return {};
    const auto index = static_cast<qsizetype>(below(static_cast<quint64>(rule.listLines.size())));
    return readListLine(rule, rule.listLines.at(index)).value_or(GeneratedValue{});
}

GeneratedValue ValueGenerator::random(const TTestField& rule)
{
    switch (rule.valueKind()) {
    case ValueKind::Integer: {
        // The difference of two 64-bit limits fits an unsigned 64-bit count; the maximum itself
        // is never drawn, as with every range here.
        const quint64 span = static_cast<quint64>(rule.integerMaximum) - static_cast<quint64>(rule.integerMinimum);
        // Adding as unsigned wraps back to the right signed value: limits -5 and 5 give a span of
        // 10 and values from -5 to 4.
        return static_cast<qint64>(static_cast<quint64>(rule.integerMinimum) + below(span));
    }
    case ValueKind::Float:
        if (rule.isExactNumber())
            return randomExact(rule);
        return randomFloat(rule);
    case ValueKind::Date: return randomDate(rule);
    case ValueKind::Time: {
        const int first = rule.minimumTime.msecsSinceStartOfDay() / 1000;
        const int last = rule.maximumTime.msecsSinceStartOfDay() / 1000;
        // Counted in whole seconds: limits of 00:00:00 and 23:59:59 give 23:59:58 at the latest. A
        // maximum before the minimum counts as an empty range.
        const auto second = first + static_cast<int>(below(static_cast<quint64>(std::max(0, last - first))));
        return QTime(0, 0).addSecs(second);
    }
    case ValueKind::Text: return randomText(rule);
    case ValueKind::Boolean: return below(2) == 1;
    case ValueKind::Other: return qint64(0);
    }
    return {};
}

double ValueGenerator::randomFloat(const TTestField& rule)
{
    // The fixed text is made from the rule alone, so it takes no draw from the engine.
    if (rule.fixedFloat)
        return fixedFloatText(rule).toDouble();
    // With 5 digits and precision 2, a unit of 0.123456 gives 12345 and then 123.45. The rounding
    // leaves at most four decimals, whatever the precision.
    const double drawn = std::trunc(unit() * std::pow(10.0, rule.floatDigits));
    return roundToFourDecimals(drawn / std::pow(10.0, rule.floatPrecision));
}

// A whole number of the rule's digits drawn exactly, with the rule's precision as its
// decimals, written at the column's scale. The rule checks keep both within what the column's
// storage holds.
GeneratedValue ValueGenerator::randomExact(const TTestField& rule)
{
    if (rule.fixedFloat)
        return exactNumberText(rule, fixedFloatText(rule)).value_or(QString());
    // The clamp also keeps the span at 10^18 or less, which fits 64 bits. With 0 digits the span
    // is 1 and the number drawn is 0.
    const int digits = std::clamp(rule.floatDigits, 0, rule.exactDigits());
    quint64 span = 1;
    for (int i = 0; i < digits; ++i)
        span *= 10;
    // Padding to one digit more than the precision leaves a digit before the point: with precision
    // 2, 7 becomes "007" and then "0.07", and 1234 becomes "12.34".
    QString text = QString::number(below(span)).rightJustified(rule.floatPrecision + 1, QLatin1Char('0'));
    if (rule.floatPrecision > 0)
        text.insert(text.size() - rule.floatPrecision, QLatin1Char('.'));
    return exactNumberText(rule, text).value_or(QString());
}

GeneratedValue ValueGenerator::randomDate(const TTestField& rule)
{
    const QDate first = rule.minimumDate.date();
    const qint64 days = std::max<qint64>(0, first.daysTo(rule.maximumDate.date()));
    const QDate day = first.addDays(static_cast<qint64>(below(static_cast<quint64>(days))));
    const bool withTime = rule.includeTime && rule.includeTimeAllowed();
    // A DATE column gets a plain QDate, any other a QDateTime, at midnight unless the time is
    // included.
    if (rule.typeCode == FieldTypeCode::Date)
        return day;
    if (!withTime)
        return QDateTime(day, QTime(0, 0));
    // The cap stays on the day's last millisecond, since addMSecs() wraps past midnight to the
    // start of the same day.
    const auto msecs = static_cast<int>(std::floor(unit() * 86400000.0));
    return QDateTime(day, QTime(0, 0).addMSecs(std::min(msecs, 86399999)));
}

QString ValueGenerator::randomText(const TTestField& rule)
{
    QString text;
    const int length = std::max(0, rule.maximumLength);
    text.reserve(length);
    // The end character is left out: codes 32 and 127 give a span of 95 and characters 32 to 126.
    // An end not above the start repeats the start character.
    const quint64 span = rule.endCharCode > rule.startCharCode
                             ? static_cast<quint64>(rule.endCharCode - rule.startCharCode)
                             : 0;
    for (int i = 0; i < length; ++i)
        text.append(QChar(static_cast<char16_t>(rule.startCharCode + static_cast<int>(below(span)))));
    return text;
}

} // namespace datagen
