/*
 * Turns a column type from the server's catalogue into SQL or debugger text. SqlTypeText first
 * lets a domain name replace everything, then otherText picks the wording by type code and passes
 * numeric codes on to numberText. An empty result means the code has no SQL form and ends the work
 * there; otherwise array bounds and then the character set clause are appended. The helpers hold
 * no state: spelling, dialect and size choices travel down in the options. CharacterSetClause and
 * CollationClause share one builder and can be called on their own.
 */
#include "SqlTypeText.h"

#include <QStringList>

namespace model {

namespace {

bool displayed(const SqlTypeOptions& options)
{
    return options.spelling == SqlTypeSpelling::Display;
}

// The keyword as SQL writes it, or as the debugger shows it.
QString word(const char* upper, const char* mixed, const SqlTypeOptions& options)
{
    return QString::fromLatin1(displayed(options) ? mixed : upper);
}

// Display shares the compact form here, "VarChar(20)", although withPrecision gives it padded
// parentheses.
QString withLength(const QString& name, int length, const SqlTypeOptions& options)
{
    const QString form = options.spelling == SqlTypeSpelling::Catalogue ? QStringLiteral("%1 (%2)")
                                                                         : QStringLiteral("%1(%2)");
    return form.arg(name, QString::number(length));
}

// A new spelling needs a case here, since form has no default and would stay empty.
QString withPrecision(const QString& name, int precision, int scale, const SqlTypeOptions& options)
{
    QString form;
    switch (options.spelling) {
    case SqlTypeSpelling::Catalogue: form = QStringLiteral("%1 (%2, %3)"); break;
    case SqlTypeSpelling::Compact: form = QStringLiteral("%1(%2,%3)"); break;
    case SqlTypeSpelling::Display: form = QStringLiteral("%1( %2, %3 )"); break;
    }
    // Scale is held as zero or a negative power of ten, so it is negated for SQL: precision 9 with
    // scale -2 gives "NUMERIC (9, 2)".
    return form.arg(name, QString::number(precision), QString::number(-scale));
}

// Sub type 2 is DECIMAL; anything else reads NUMERIC, including sub type 0 on a column that is
// exact only because it has a scale.
QString exactName(const ColumnType& type, const SqlTypeOptions& options)
{
    return type.subType == 2 ? word("DECIMAL", "Decimal", options) : word("NUMERIC", "Numeric", options);
}

// Digits to write when the column carries no precision of its own. The default serves BigInt.
int storagePrecision(ServerType type)
{
    switch (type) {
    case ServerType::SmallInt: return 4;
    case ServerType::Integer: return 9;
    case ServerType::Int128: return 38;
    case ServerType::Double: return 15;
    default: return 18;
    }
}

// Integer storage holds an exact numeric when it has a scale or was declared NUMERIC/DECIMAL.
QString integerText(const ColumnType& type, const QString& plainName, const SqlTypeOptions& options)
{
    // A declared NUMERIC with scale 0 is caught by its sub type and still gets its parentheses.
    // With no stored precision, an INTEGER of scale -2 becomes "NUMERIC (9, 2)". withSize is not
    // consulted on this path.
    if (type.scale < 0 || type.subType == 1 || type.subType == 2)
        return withPrecision(exactName(type, options),
                             type.precision > 0 ? type.precision : storagePrecision(type.type), type.scale, options);
    return plainName;
}

// Dialect 1 stores NUMERIC beyond 9 digits as a double with a scale; it holds 15 digits.
QString doubleText(const ColumnType& type, const SqlTypeOptions& options)
{
    if (type.scale >= 0)
        return word("DOUBLE PRECISION", "Double Precision", options);
    if (!options.withSize)
        return exactName(type, options);
    // The stored precision is ignored here, unlike in integerText: scale -4 gives "NUMERIC (15,
    // 4)" whatever the column says.
    return withPrecision(exactName(type, options), storagePrecision(ServerType::Double), type.scale, options);
}

QString sizedText(const QString& name, int size, const SqlTypeOptions& options)
{
    return options.withSize ? withLength(name, size, options) : name;
}

// The byte length is only the fallback when no character length is known; in a multi-byte set it
// would declare the column too long.
QString characterText(const ColumnType& type, const QString& name, const SqlTypeOptions& options)
{
    // A multi-byte CHAR(10) is stored with more bytes than characters.
    return sizedText(name, type.characterLength > 0 ? type.characterLength : type.byteLength, options);
}

// A named sub type wins over its number, so the same BLOB may read "sub_type TEXT" or "sub_type 1"
// depending on whether the name was filled in.
QString subTypeText(const ColumnType& type)
{
    return type.subTypeName.isEmpty() ? QString::number(type.subType) : type.subTypeName;
}

QString blobText(const ColumnType& type, const SqlTypeOptions& options)
{
    if (!options.withSize)
        return QStringLiteral("BLOB");
    const bool lower = options.spelling == SqlTypeSpelling::Catalogue || options.lowerCaseBlobWords;
    QString text = (lower ? QStringLiteral("BLOB sub_type ") : QStringLiteral("BLOB SUB_TYPE ")) + subTypeText(type);
    // The segment clause appears only when a size is present; a missing one is not replaced by 80
    // as in displayedBlobText.
    if (type.segmentSize)
        text += (lower ? QStringLiteral(" segment size ") : QStringLiteral(" SEGMENT SIZE "))
                + QString::number(*type.segmentSize);
    return text;
}

QString displayedBlobText(const ColumnType& type, const SqlTypeOptions& options)
{
    const int segment = type.segmentSize.value_or(80);
    // A character set to be shown forces the long form, because SqlTypeText appends its clause
    // after this text and it could not follow "Blob( 80, 1 )" readably.
    if (!type.subTypeName.isEmpty() || (options.withCharacterSet && !type.characterSet.isEmpty())) {
        QString text = QStringLiteral("Blob Sub_Type ") + subTypeText(type);
        if (segment != 80)
            text += QStringLiteral(" Segment Size %1").arg(segment);
        return text;
    }
    // Either value off its default writes both: segment 100 with sub type 0 gives "Blob( 100, 0
    // )".
    if (segment != 80 || type.subType != 0)
        return QStringLiteral("Blob( %1, %2 )").arg(segment).arg(type.subType);
    return QStringLiteral("Blob");
}

QString numberText(const ColumnType& type, const SqlTypeOptions& options)
{
    switch (type.type) {
    case ServerType::SmallInt: return integerText(type, word("SMALLINT", "SmallInt", options), options);
    case ServerType::Integer: return integerText(type, word("INTEGER", "Integer", options), options);
    case ServerType::BigInt: return integerText(type, word("BIGINT", "BigInt", options), options);
    case ServerType::Int128: return integerText(type, word("INT128", "Int128", options), options);
    case ServerType::Float: return word("FLOAT", "Float", options);
    case ServerType::Double: return doubleText(type, options);
    // Both DECFLOAT codes share one keyword, so only the digits tell them apart; with withSize off
    // they read the same.
    case ServerType::DecFloat16: return sizedText(word("DECFLOAT", "DecFloat", options), 16, options);
    case ServerType::DecFloat34: return sizedText(word("DECFLOAT", "DecFloat", options), 34, options);
    // The empty string is the signal SqlTypeText tests for a code without SQL form.
    default: return {};
    }
}

QString otherText(const ColumnType& type, const SqlTypeOptions& options)
{
    switch (type.type) {
    case ServerType::Date: return word("DATE", "Date", options);
    case ServerType::Time: return word("TIME", "Time", options);
    case ServerType::Timestamp:
        // Any dialect but 3 takes the DATE branch.
        return options.dialect == 3 ? word("TIMESTAMP", "Timestamp", options) : word("DATE", "Date", options);
    case ServerType::TimeWithTimeZone: return word("TIME WITH TIME ZONE", "Time With Time Zone", options);
    case ServerType::TimestampWithTimeZone:
        return word("TIMESTAMP WITH TIME ZONE", "Timestamp With Time Zone", options);
    case ServerType::Boolean: return word("BOOLEAN", "Boolean", options);
    case ServerType::Char: return characterText(type, word("CHAR", "Char", options), options);
    case ServerType::VarChar: return characterText(type, word("VARCHAR", "VarChar", options), options);
    case ServerType::CString: return characterText(type, word("CSTRING", "CString", options), options);
    case ServerType::Blob: return displayed(options) ? displayedBlobText(type, options) : blobText(type, options);
    // Codes not handled above go to numberText, which also decides which ones are unknown.
    default: return numberText(type, options);
    }
}

bool takesCharacterSet(ServerType type)
{
    return type == ServerType::Char || type == ServerType::VarChar || type == ServerType::CString
           || type == ServerType::Blob;
}

QString clause(const char* upper, const char* title, const Identifier& name, const ClauseOptions& options)
{
    QString word;
    switch (options.spelling) {
    case ClauseOptions::Spelling::Upper: word = QString::fromLatin1(upper); break;
    case ClauseOptions::Spelling::Lower: word = QString::fromLatin1(upper).toLower(); break;
    case ClauseOptions::Spelling::Title: word = QString::fromLatin1(title); break;
    }
    // The separator is part of the clause, so callers append the result directly without adding a
    // blank.
    const QString start = options.start == ClauseOptions::Start::NewLine ? QStringLiteral("\r\n") : QStringLiteral(" ");
    return start + word + QLatin1Char(' ') + name.sql(options.names);
}

} // namespace

QString SqlTypeText(const ColumnType& type, const SqlTypeOptions& options)
{
    // A domain name stands alone: bounds and character set are skipped, as they belong to the
    // domain's definition.
    if (options.domainName && !type.domain.isEmpty())
        return options.domainName(type.domain);
    QString text = otherText(type, options);
    if (text.isEmpty())
        return {};
    // The order matters: bounds come straight after the type and before the character set, as in
    // "CHAR (10)[1:5] CHARACTER SET UTF8".
    if (type.type != ServerType::Blob)
        text += ArrayBoundsText(type.dimensions);
    if (options.withCharacterSet && takesCharacterSet(type.type) && !type.characterSet.isEmpty())
        text += CharacterSetClause(Identifier(type.characterSet),
                                   {.names = ServerNameOptions(options.dialect),
                                    .spelling = displayed(options) ? ClauseOptions::Spelling::Title
                                                                   : ClauseOptions::Spelling::Upper});
    return text;
}

QString ArrayBoundsText(const QList<ArrayBounds>& bounds, BoundsSeparator separator)
{
    // Without bounds the result is empty rather than "[]", which lets SqlTypeText append it
    // unconditionally.
    if (bounds.isEmpty())
        return {};
    QStringList pairs;
    for (const ArrayBounds& bound : bounds)
        pairs << QStringLiteral("%1:%2").arg(bound.lower).arg(bound.upper);
    const QString between = separator == BoundsSeparator::CommaBlank ? QStringLiteral(", ") : QStringLiteral(",");
    return QLatin1Char('[') + pairs.join(between) + QLatin1Char(']');
}

QString CharacterSetClause(const Identifier& characterSet, const ClauseOptions& options)
{
    return clause("CHARACTER SET", "Character Set", characterSet, options);
}

QString CollationClause(const Identifier& collation, const ClauseOptions& options)
{
    return clause("COLLATE", "Collate", collation, options);
}

} // namespace model
