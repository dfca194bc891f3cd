/*
 * Spells a catalogue type as SQL by a switch on its type code, with small helpers that append
 * precision and scale or a length. withSize governs the character types, BLOB and scaled doubles.
 * A code the switch does not know gives an empty string.
 */
#include "FieldTypeToSQL.h"

namespace model {

namespace {

// Sub types other than 2 read as NUMERIC, including 0 on a column that only has a scale.
QString scaledName(int subType)
{
    return subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC");
}

QString withPrecision(const QString& name, int precision, int scale)
{
    // Stored scales are negative, so precision 9 with scale -2 is written "NUMERIC (9, 2)".
    return QStringLiteral("%1 (%2, %3)").arg(name, QString::number(precision), QString::number(-scale));
}

QString withLength(const QString& name, int length)
{
    return QStringLiteral("%1 (%2)").arg(name, QString::number(length));
}

// Integer storage holds an exact numeric when it has a scale or was declared NUMERIC/DECIMAL.
QString integerType(const QString& plainName, int subType, int scale, int precision, int defaultPrecision)
{
    // A precision of 0 means none is known, and the caller's default steps in: 4, 9 or 18, the
    // digits that always fit the 16, 32 or 64-bit storage.
    if (scale < 0 || subType == 1 || subType == 2)
        return withPrecision(scaledName(subType), precision > 0 ? precision : defaultPrecision, scale);
    return plainName;
}

} // namespace

QString FieldTypeToSQL(int fieldType, int subType, int length, int scale, int segmentLength, int characterLength,
                       int precision, int dialect, bool withSize)
{
    // Length counts bytes, so it serves only when no character length is stored.
    const int characters = characterLength > 0 ? characterLength : length;
    switch (fieldType) {
    case FieldType::SmallInt:
        return integerType(QStringLiteral("SMALLINT"), subType, scale, precision, 4);
    case FieldType::Integer:
        return integerType(QStringLiteral("INTEGER"), subType, scale, precision, 9);
    case FieldType::BigInt:
        return integerType(QStringLiteral("BIGINT"), subType, scale, precision, 18);
    case FieldType::Float:
        return QStringLiteral("FLOAT");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Time:
        return QStringLiteral("TIME");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Char:
        return withSize ? withLength(QStringLiteral("CHAR"), characters) : QStringLiteral("CHAR");
    case FieldType::VarChar:
        return withSize ? withLength(QStringLiteral("VARCHAR"), characters) : QStringLiteral("VARCHAR");
    case FieldType::CString:
        // As for CHAR: a multi-byte CSTRING(255) is stored with 1020 bytes.
        return withSize ? withLength(QStringLiteral("CSTRING"), characters) : QStringLiteral("CSTRING");
    // A scaled double gets precision 15, the decimal digits a double holds reliably, and not the
    // stored precision.
    case FieldType::Double:
        // Dialect 1 stores NUMERIC beyond 9 digits as a double with a scale.
        if (scale < 0)
            return withSize ? withPrecision(scaledName(subType), 15, scale) : scaledName(subType);
        return QStringLiteral("DOUBLE PRECISION");
    case FieldType::Timestamp:
        // Dialect 1 calls this type DATE; the comparison gives dialect 2 the same word.
        return dialect == 3 ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATE");
    case FieldType::Blob:
        return withSize ? QStringLiteral("BLOB sub_type %1 segment size %2").arg(QString::number(subType), QString::number(segmentLength))
                        : QStringLiteral("BLOB");
    default:
        return {};
    }
}

} // namespace model
