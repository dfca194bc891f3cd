#pragma once
// Checks a stored-procedure body before it is compiled, through the procedure-body parser the
// caller hands in, and turns the parser's error offset into a line and column. Without a
// parser every body passes unchecked.
#include <QString>

namespace model {

struct TPrecompilerError {
    QString message;
    int column = -1;
    int line = -1;
};

// Parses a text in a dialect; on failure says where.
class ProcedureBodyParser {
public:
    struct Result {
        bool ok = true;
        QString resultText;
        QString message;
        int errorOffset = 0; // characters from the start
        int errorLength = 0;
    };
    virtual ~ProcedureBodyParser() = default;
    virtual Result parse(const QString& text, int sqlDialect) = 0;
};

// Returns whether the body is sound; fills error (message, line, column) and the parser's text.
// A null parser passes every body.
bool PrecompileProcedure(const QString& text, int sqlDialect, ProcedureBodyParser* parser, TPrecompilerError& error,
                         QString& resultText);

} // namespace model
