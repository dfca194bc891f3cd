#pragma once
// An INSERT of a script whose values are all plain literals, read as the statement it is with a
// "?" for each value and the values the literals stand for, typed as the server types the
// literals: a script of many such rows prepares its statement once and runs it for each row,
// the server converting each value to its column as it converts the literal. Only what reads
// alike both ways is taken: numbers of at most 18 digits, numbers with an exponent (kept as
// their text), strings, NULL, TRUE and FALSE, and DATE, TIME and TIMESTAMP literals of the usual
// forms; any other statement is left to be sent as written.
#include "fb/ColumnInfo.h"
#include "fb/ParameterValue.h"
#include "fb/TextCodec.h"

#include <QList>
#include <QString>
#include <optional>

namespace sql {

struct LiteralInsert {
    enum Kind { Null, Number, Text, Boolean, Temporal };
    // The statement with "?" in place of each value, the rest as written.
    QString shape;
    QList<fb::ParameterValue> values;
    QList<Kind> kinds;
};

// Nothing when the text is not an INSERT ... VALUES of literals alone (comments, expressions,
// parameters, RETURNING, a literal that is not taken).
std::optional<LiteralInsert> ReadLiteralInsert(const QString& text);

// The attachment a row goes on: its dialect, the set its text is sent in, and the most
// characters a text literal may have in the statement's text there.
struct LiteralConnection {
    int dialect = 3;
    fb::TextCodec codec;
    qsizetype longestLiteral = 65535;
    // A longer literal that isql-fb, connected in another set, would take as written goes to a
    // text column or a text BLOB as a parameter, which has no such limit.
    bool takesLongerLiterals = false;
};

// Whether the value read from a literal of the kind goes to a parameter the server describes
// so as the literal would go to its column, stored alike and refused alike: a literal becomes a
// parameter only where the server reads it exactly as the literal. Anything else is sent as
// written, so that whether a row goes as parameters is known before it runs: a text or
// number only where its column holds it whole, a number with an exponent only in a floating
// column, a date or time (or a text of its plain form) only in a column of its own kind, TRUE
// and FALSE only in a BOOLEAN column; in dialect 1, which reads a whole number beyond 32 bits as
// a double, no such number.
bool LiteralFitsParameter(const fb::ParameterValue& value, LiteralInsert::Kind kind, const fb::ColumnInfo& parameter,
                          const LiteralConnection& connection);

} // namespace sql
