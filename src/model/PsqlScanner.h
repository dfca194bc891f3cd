#pragma once
// The token list of a PSQL text for the procedure body parser: names (upper-cased), quoted
// names, string and number literals, character-set introducers and operators, with their
// place in the text. Comments and blanks are dropped. A scan error ends the list with an error
// token that carries the message.
#include <QString>
#include <vector>

namespace model {

struct PsqlToken {
    enum Type { End, Name, QuotedName, String, Number, Operator, Introducer, Error };
    Type type = End;
    int start = 0;
    int length = 0;
    QString text; // names upper-cased, quoted names exact, operators as written, errors the message

    int end() const { return start + length; }
    bool isName() const { return type == Name || type == QuotedName; }
    bool is(const char* word) const { return type == Name && text == QLatin1String(word); }
    bool isOp(const char* op) const { return type == Operator && text == QLatin1String(op); }
};

// Firebird 3 allows names of up to 31 bytes.
constexpr int PsqlMaxNameBytes = 31;

std::vector<PsqlToken> ScanPsql(const QString& text, int dialect);
// Firebird 3's reserved words: such a bare word cannot name a variable, parameter or object.
bool IsPsqlReservedWord(const QString& upperWord);

} // namespace model
