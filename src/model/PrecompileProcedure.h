#pragma once
// Checks a stored-procedure body before it is compiled, through the procedure-body parser that
// the SQL editing layer registers at start-up, and turns the parser's error offset into a line
// and column. Until a parser is registered every body passes unchecked.
#include <QString>
#include <memory>

namespace model {

struct TPrecompilerError {
    QString message;
    int column = -1;
    int line = -1;
};

// What the SQL editing layer provides: parse a text in a dialect; on failure say where.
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

void SetProcedureBodyParser(std::shared_ptr<ProcedureBodyParser> parser);

// Returns whether the body is sound; fills error (message, line, column) and the parser's text.
bool PrecompileProcedure(const QString& text, int sqlDialect, TPrecompilerError& error, QString& resultText);

} // namespace model
