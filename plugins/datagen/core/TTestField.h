#pragma once
// The generation rule of one column: how its values are drawn (within limits or from a list)
// and which constraint group edits it. Plain data; the form edits it, ValueGenerator reads it.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace datagen {

// A column as the host describes it.
struct ColumnDescription {
    QString name;
    int fieldType = 0;
    int scale = 0;
    int fieldLength = 0; // bytes
    int charLength = 0;  // characters
    QString typeText;
};

enum class GenerationType { Random = 0, FromList = 1 };

// What a column's values are, which decides the drawing and the parameter's kind.
enum class ValueKind { Integer, Float, Date, Time, Text, Boolean, Other };

// The group of settings shown for the selected column.
enum class ConstraintGroup { None, Integer, String, Date, Float, Time, List };

struct TTestField {
    QString fieldName;
    int typeCode = 0;
    int scale = 0;
    QString typeText;
    int charLength = 0;
    int floatPrecision = 0;
    bool fixedFloat = true;
    qint64 integerMinimum = 0;
    qint64 integerMaximum = 0;
    int minimumLength = 0;
    int maximumLength = 0;
    int floatDigits = 0;
    QDateTime minimumDate;
    QDateTime maximumDate;
    QTime minimumTime{0, 0, 0};
    QTime maximumTime{23, 59, 59};
    bool includeTime = false;
    int startCharCode = 32;
    int endCharCode = 127;
    GenerationType generationType = GenerationType::Random;
    QString linkTableName;
    QStringList listLines;

    // A rule with the starting values for the column; dates run from 30 days before today to
    // 30 days after it.
    static TTestField fromColumn(const ColumnDescription& column, QDate today);

    ValueKind valueKind() const;
    ConstraintGroup group() const;
    // A NUMERIC or DECIMAL stored in a SMALLINT, INTEGER or BIGINT: its values are exact decimal
    // text with the column's scale.
    bool isExactNumber() const;
    // Any NUMERIC or DECIMAL, also one dialect 1 stores in a double: its values have at most the
    // column's decimals.
    bool isScaledNumber() const;
    // The digits of the largest whole number the exact column's storage holds (4, 9 or 18).
    int exactDigits() const;
    // The type code the value is handed to the host with: exact numbers go as their decimal
    // text, which the server reads without rounding; other scaled numbers as doubles.
    int parameterTypeCode() const;
    // Include Time only means something for timestamps.
    bool includeTimeAllowed() const;
};

// The lowest and highest values a column of that integer type holds.
qint64 integerTypeMinimum(int typeCode);
qint64 integerTypeMaximum(int typeCode);

} // namespace datagen
