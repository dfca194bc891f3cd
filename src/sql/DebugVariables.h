#pragma once
// The client-side copy of one parameter or local variable of a procedure being debugged: its
// type as the body parser read it and its current value, kept typed (exact numbers, dates and
// times to the ten-thousandth of a second) so that it goes back to the server as a bound
// parameter without passing through text. The texts the debugger shows for it, and the place
// of a text offset as a line and column.
#include "fb/ParameterValue.h"
#include "kito/NumberForm.h"

#include <QString>

namespace fb {
class Statement;
}

namespace model {
struct PsqlVariable;
}

namespace sql {

struct TVarInfo {
    QString Name;
    int VarType = 0;   // the parser's type codes (model::PsqlType)
    int Length = 0;    // CHAR and VARCHAR length; BLOB segment size
    int Scale = 0;     // digits after the point of NUMERIC and DECIMAL
    int Precision = 0; // NUMERIC and DECIMAL precision, 0 otherwise
    int SubType = 0;
    QString SubTypeName;
    QString CharSet;
    int Scope = 0; // 0 local variable, 1 input parameter, 2 output parameter
    QString DeclaredType; // the declaration's type text; empty for trigger context columns
    fb::ParameterValue Value; // Null until something is stored

    static TVarInfo fromParser(const model::PsqlVariable& variable);
};

QString TypeText(const TVarInfo& variable);
// "< NULL >" for Null; dates and timestamps by the date-time display mask (empty: the user's,
// as the grid shows them), a fraction of a second the mask does not show after it; numbers in
// the user's number form, which Modify Variable reads back (ValueFromText), a FLOAT as the
// single-precision value it holds.
QString ValueText(const TVarInfo& variable, const QString& dateTimeMask = QString(),
                  const kito::NumberForm& form = kito::NumberForm::current());
// The value as an SQL literal, as the last-statement page shows the values sent: the same
// text in every locale (a point before decimals, ISO dates), inner quotes doubled, NULL.
QString ValueLiteral(const TVarInfo& variable);
// The type a placeholder of the variable is cast to ("CAST(? AS ...)"); empty when unknown.
QString CastType(const TVarInfo& variable);
// Whether the variable holds an exact number: an integer, or a NUMERIC or DECIMAL stored in one.
bool IsExactNumber(const TVarInfo& variable);

// The value converted to the kind the variable's type keeps (an exact number to its scale, an
// integer without one); nothing when it does not fit.
std::optional<fb::ParameterValue> ValueForVariable(const TVarInfo& variable, const fb::ParameterValue& value);
// A result column as a typed value.
fb::ParameterValue ColumnValue(const fb::Statement& statement, int column);
// Parses the text a user typed for a variable of a number, string or boolean type; a number in
// the number form ("1.000,5" under de_DE), with its grouping marks or without.
std::optional<fb::ParameterValue> ValueFromText(const TVarInfo& variable, const QString& text,
                                                const kito::NumberForm& form = kito::NumberForm::current());

struct TextPos {
    int column = 0;
    int line = 1;
    bool operator==(const TextPos&) const = default;
};
// Line 1 plus the line feeds before the offset; the column counts the characters after the
// last of them with the line feed itself (all characters when there is none).
TextPos TextOffsetToPos(int offset, const QString& text);

} // namespace sql
