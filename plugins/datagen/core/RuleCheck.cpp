/*
 * Looks for the first reason why a set of rules cannot be used and words it for the user; an empty
 * text means that none was found. checkRules wants at least one rule and passes them on in order
 * to checkRule, which checks either the list of values or the bounds for the column's kind of
 * value. List lines and the fixed number of an exact column are tested by converting them with the
 * functions of ListLine, so their limits are not repeated here.
 */
#include "datagen/core/RuleCheck.h"

#include "datagen/core/ListLine.h"

namespace datagen {

namespace {

QString checkListLines(const TTestField& rule)
{
    for (qsizetype i = 0; i < rule.listLines.size(); ++i) {
        if (readListLine(rule, rule.listLines.at(i)))
            continue;
        const QString column = rule.typeText.isEmpty() ? QStringLiteral("the column") : QStringLiteral("a column of type %1").arg(rule.typeText);
        // The line number goes in first and the user's texts together after it, so a "%4" within a
        // list line is left as it is.
        return QStringLiteral("Line %1 of the list of values of field %2, \"%3\", is not a value that %4 can hold.")
            .arg(i + 1)
            .arg(rule.fieldName, rule.listLines.at(i), column);
    }
    return {};
}

} // namespace

int maximumFloatDigits(const TTestField& rule)
{
    return rule.isExactNumber() ? rule.exactDigits() : MaximumFloatDigits;
}

int maximumFloatPrecision(const TTestField& rule)
{
    return rule.isScaledNumber() ? -rule.scale : MaximumFloatDigits;
}

QString checkRule(const TTestField& rule)
{
    const QString field = rule.fieldName;
    // A list replaces the generated values, so the bounds of such a rule are not looked at.
    if (rule.generationType == GenerationType::FromList) {
        if (rule.listLines.isEmpty())
            return QStringLiteral("The list of values of field %1 is empty.").arg(field);
        return checkListLines(rule);
    }
    switch (rule.valueKind()) {
    case ValueKind::Integer:
        if (rule.integerMinimum > rule.integerMaximum)
            return QStringLiteral("The minimum value of field %1 is above its maximum value.").arg(field);
        break;
    case ValueKind::Float:
        if (rule.fixedFloat) {
            // At two decimals the fixed number is stored as 2548725, too much for a 16-bit storage
            // type. With a fixed number the digits and the precision go unchecked.
            if (rule.isExactNumber() && !exactNumberText(rule, fixedFloatText(rule)))
                return QStringLiteral("The fixed number %1 does not fit field %2 of type %3: clear Fixed float.")
                    .arg(fixedFloatText(rule), field, rule.typeText);
        } else if (rule.floatDigits < 0 || rule.floatDigits > maximumFloatDigits(rule)) {
            return QStringLiteral("The digits of field %1 must lie between 0 and %2.").arg(field).arg(maximumFloatDigits(rule));
        } else if (rule.floatPrecision < 0 || rule.floatPrecision > maximumFloatPrecision(rule)) {
            return QStringLiteral("The precision of field %1 must lie between 0 and %2.")
                .arg(field)
                .arg(maximumFloatPrecision(rule));
        }
        break;
    case ValueKind::Date:
        if (!rule.minimumDate.isValid() || !rule.maximumDate.isValid())
            return QStringLiteral("The dates of field %1 are not valid.").arg(field);
        // Only the days are compared, so two bounds on the same day pass whatever their times.
        if (rule.minimumDate.date() > rule.maximumDate.date())
            return QStringLiteral("The minimum date of field %1 is after its maximum date.").arg(field);
        break;
    case ValueKind::Time:
        if (!rule.minimumTime.isValid() || !rule.maximumTime.isValid())
            return QStringLiteral("The times of field %1 are not valid.").arg(field);
        if (rule.minimumTime > rule.maximumTime)
            return QStringLiteral("The minimum time of field %1 is after its maximum time.").arg(field);
        break;
    case ValueKind::Text:
        // A charLength of 0 sets no upper limit; a negative length is refused in any case.
        if (rule.maximumLength < 0 || (rule.charLength > 0 && rule.maximumLength > rule.charLength))
            return QStringLiteral("The length of field %1 must lie between 0 and %2.").arg(field).arg(rule.charLength);
        if (rule.startCharCode < 32 || rule.endCharCode > 255 || rule.startCharCode > rule.endCharCode)
            return QStringLiteral("The start and end characters of field %1 must lie between codes 32 and 255, the start not above the end.")
                .arg(field);
        break;
    // Neither kind has bounds to check. A list for a column of kind Other is refused above at its
    // first line, as readListLine gives nothing for that kind.
    case ValueKind::Boolean:
    case ValueKind::Other: break;
    }
    return {};
}

QString checkRules(const std::vector<TTestField>& rules)
{
    if (rules.empty())
        return QStringLiteral("Check at least one field to generate.");
    for (const TTestField& rule : rules) {
        const QString fault = checkRule(rule);
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

} // namespace datagen
