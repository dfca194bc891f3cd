/*
 * Builds the starting rule for a column and answers, from its type code and scale, how its values
 * are drawn, edited and handed over. valueKind() is the central decision: group() picks the
 * settings to show from it, fromColumn() the integer limits, and ValueGenerator the way of
 * drawing. Integer storage with a scale counts as Float, and isExactNumber() then tells it apart
 * from real floating types.
 */
#include "datagen/core/TTestField.h"

#include "datagen/core/GeneratedValue.h"

#include <limits>

namespace datagen {

namespace {

bool isIntegerType(int typeCode)
{
    return typeCode == FieldTypeCode::Smallint || typeCode == FieldTypeCode::Integer
           || typeCode == FieldTypeCode::Int64;
}

} // namespace

qint64 integerTypeMinimum(int typeCode)
{
    switch (typeCode) {
    case FieldTypeCode::Smallint: return std::numeric_limits<qint16>::min();
    case FieldTypeCode::Integer: return std::numeric_limits<qint32>::min();
    case FieldTypeCode::Int64: return std::numeric_limits<qint64>::min();
    // Any other type gets 0 for both limits, which ConstraintGroups also loads into its integer
    // boxes when the column is no integer.
    default: return 0;
    }
}

qint64 integerTypeMaximum(int typeCode)
{
    switch (typeCode) {
    case FieldTypeCode::Smallint: return std::numeric_limits<qint16>::max();
    case FieldTypeCode::Integer: return std::numeric_limits<qint32>::max();
    case FieldTypeCode::Int64: return std::numeric_limits<qint64>::max();
    default: return 0;
    }
}

TTestField TTestField::fromColumn(const ColumnDescription& column, QDate today)
{
    TTestField rule;
    rule.fieldName = column.name;
    rule.typeCode = column.fieldType;
    rule.scale = column.scale;
    rule.typeText = column.typeText;
    rule.charLength = column.charLength;
    // valueKind() reads the type code and scale, so both must be set by now. A scaled integer is
    // of kind Float and keeps limits of 0.
    if (rule.valueKind() == ValueKind::Integer) {
        rule.integerMinimum = integerTypeMinimum(column.fieldType);
        rule.integerMaximum = integerTypeMaximum(column.fieldType);
    }
    // A string is as long as the column holds characters, not bytes: a UTF8 column has four
    // bytes per character.
    rule.maximumLength = column.charLength > 0 ? column.charLength : column.fieldLength;
    // The byte length is the starting digit count: an 8-byte double starts with 8 digits.
    rule.floatDigits = column.fieldLength;
    // The generator leaves out the maximum day, so these limits give 60 possible days, from 30
    // before today to 29 after.
    rule.minimumDate = QDateTime(today.addDays(-30), QTime(0, 0));
    rule.maximumDate = QDateTime(today.addDays(30), QTime(0, 0));
    return rule;
}

ValueKind TTestField::valueKind() const
{
    if (isIntegerType(typeCode))
        return scale == 0 ? ValueKind::Integer : ValueKind::Float;
    switch (typeCode) {
    case FieldTypeCode::Quad:
    case FieldTypeCode::Float:
    case FieldTypeCode::DFloat:
    case FieldTypeCode::Double: return ValueKind::Float;
    case FieldTypeCode::Date:
    case FieldTypeCode::Timestamp: return ValueKind::Date;
    case FieldTypeCode::Time: return ValueKind::Time;
    case FieldTypeCode::Char:
    case FieldTypeCode::Varchar: return ValueKind::Text;
    case FieldTypeCode::Boolean: return ValueKind::Boolean;
    default: return ValueKind::Other;
    }
}

ConstraintGroup TTestField::group() const
{
    // Tested before the type, so a list rule shows the list even for a Boolean or unknown column.
    if (generationType == GenerationType::FromList)
        return ConstraintGroup::List;
    switch (valueKind()) {
    case ValueKind::Integer: return ConstraintGroup::Integer;
    case ValueKind::Float: return ConstraintGroup::Float;
    case ValueKind::Date: return ConstraintGroup::Date;
    case ValueKind::Time: return ConstraintGroup::Time;
    case ValueKind::Text: return ConstraintGroup::String;
    case ValueKind::Boolean:
    case ValueKind::Other: return ConstraintGroup::None;
    }
    return ConstraintGroup::None;
}

bool TTestField::isExactNumber() const
{
    return scale != 0 && isIntegerType(typeCode);
}

bool TTestField::isScaledNumber() const
{
    return scale != 0 && (isIntegerType(typeCode) || typeCode == FieldTypeCode::Double);
}

int TTestField::exactDigits() const
{
    // One digit fewer than the type's maximum has, so that any number of that many digits fits:
    // 32767 has five digits, but 99999 would not fit a SMALLINT, while 9999 does.
    switch (typeCode) {
    case FieldTypeCode::Smallint: return 4;
    case FieldTypeCode::Integer: return 9;
    case FieldTypeCode::Int64: return 18;
    default: return 0;
    }
}

int TTestField::parameterTypeCode() const
{
    // Must come before the Float test, which exact numbers also pass and which would send them as
    // rounded doubles.
    if (isExactNumber())
        return FieldTypeCode::Varchar;
    if (valueKind() == ValueKind::Float)
        return FieldTypeCode::Double;
    return typeCode;
}

bool TTestField::includeTimeAllowed() const
{
    return typeCode == FieldTypeCode::Timestamp;
}

} // namespace datagen
