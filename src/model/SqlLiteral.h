#pragma once
// One exact value as an SQL literal: NULL, whole and scaled numbers exact, booleans TRUE and
// FALSE, and the kinds whose spelling differs between writers (dates and times, doubles, text,
// bytes) as the options say. Each kind of value has its own case, so a new kind does not build
// until it has its literal. Formatting never depends on the locale.
#include "fb/ParameterValue.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace model {

enum class LiteralDates {
    Iso,        // '2024-12-31', '10:11:12.0000', '2024-12-31 10:11:12.0000'
    IsoTyped,   // DATE '2024-12-31', TIME '10:11:12.0000', TIMESTAMP '2024-12-31 10:11:12.0000'
    IsoShort,   // '2024-12-31', '10:11:12.5' with the fraction's trailing zeros dropped
    MonthFirst, // '12/31/2024', '10:11:12' with the fraction only when there is one; midnight as its date
};

enum class LiteralDoubles {
    Exact,    // what the server reads back to the very same bits (see SqlDoubleLiteral)
    Digits17, // 17 significant digits where the server reads them exactly, otherwise as Exact
};

enum class LiteralText {
    AsItStands, // the text between quotes (a NUL as ASCII_CHAR(0)), bytes as one hex literal
    Script,     // control characters as ASCII_CHAR(n), long text and bytes in pieces joined with ||
};

enum class LiteralHexPrefix { Upper, Lower }; // X'00FF' or x'00FF'

struct LiteralOptions {
    LiteralDates dates = LiteralDates::Iso;
    LiteralDoubles doubles = LiteralDoubles::Exact;
    LiteralText text = LiteralText::Script;
    LiteralHexPrefix hexPrefix = LiteralHexPrefix::Upper;
};

// A BLOB id has no literal: it throws a MetadataError.
QString SqlLiteral(const fb::ParameterValue& value, const LiteralOptions& options = {});

// The Exact spelling of a double: the shortest decimal form while the server reads that exactly,
// otherwise an exact product of a mantissa and a power of two; NaN and infinities as expressions.
QString SqlDoubleLiteral(double value);
// The double that a text SqlDoubleLiteral (or the Digits17 spelling) writes stands for, blanks and
// letter case aside; nothing for any other text. So a reader of our own SQL gets the very value
// back where a plain number reader sees an expression.
std::optional<double> SqlDoubleOfLiteral(const QString& text);
// The Script spelling of text and of bytes.
QString SqlTextLiteral(const QString& text);
QString SqlBytesLiteral(const QByteArray& bytes);
// A value too long for one statement's literal, as the Script literals of its pieces of at most
// `pieceLength` characters (never a split surrogate pair) or bytes, to be appended one after the
// other to a BLOB variable.
QStringList SqlTextPieces(const QString& text, qsizetype pieceLength);
QStringList SqlBytesPieces(const QByteArray& bytes, qsizetype pieceLength);
// The bytes a text takes in UTF-8.
qsizetype Utf8Size(QStringView text);

} // namespace model
