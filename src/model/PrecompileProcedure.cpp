#include "model/PrecompileProcedure.h"

#include <algorithm>

namespace model {

bool PrecompileProcedure(const QString& text, int sqlDialect, ProcedureBodyParser* parser, TPrecompilerError& error,
                         QString& resultText)
{
    error = TPrecompilerError{};
    resultText.clear();
    if (!parser)
        return true;
    const ProcedureBodyParser::Result result = parser->parse(text, sqlDialect);
    resultText = result.resultText;
    if (result.ok)
        return true;
    const int offset = std::clamp(result.errorOffset, 0, int(text.size()));
    const QString token = text.mid(offset, std::max(0, result.errorLength));
    error.message = QStringLiteral("Precompiler Error: ") + result.message + QStringLiteral(" - ") + token
                    + QLatin1Char('.');
    // A line feed starts a new line at column 0 and is itself counted, so positions on later
    // lines are counted from 1 and those on the first line from 0.
    error.line = 1;
    error.column = 0;
    for (int i = 0; i < offset; ++i) {
        if (text[i] == QLatin1Char('\n')) {
            ++error.line;
            error.column = 0;
        }
        ++error.column;
    }
    return false;
}

} // namespace model
