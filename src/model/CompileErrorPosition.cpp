#include "CompileErrorPosition.h"

#include <QRegularExpression>
#include <optional>

namespace model {

namespace {
// From the first occurrence of the word, move to the next blank and read the digits that
// follow it. -1 when the word is missing or no blank follows it.
int numberAfter(const QString& text, QLatin1String word)
{
    const qsizetype start = text.indexOf(word);
    if (start < 0)
        return -1;
    qsizetype position = text.indexOf(QLatin1Char(' '), start);
    if (position < 0)
        return -1;
    ++position;
    int value = 0;
    while (position < text.size() && text.at(position).isDigit() && value < 100000000)
        value = value * 10 + text.at(position++).digitValue();
    return value;
}

// Firebird 3's own form; matched as a whole so that "column" elsewhere in a message (a
// column named in a metadata error) is not taken for the position.
std::optional<ErrorPosition> lineAndColumn(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("line (\\d{1,9}), column (\\d{1,9})"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return ErrorPosition{match.captured(1).toInt(), match.captured(2).toInt()};
}
} // namespace

int GetErrorLine(const QString& text)
{
    if (const auto position = lineAndColumn(text))
        return position->line;
    return numberAfter(text, QLatin1String("line"));
}

int GetErrorColumn(const QString& text)
{
    if (const auto position = lineAndColumn(text))
        return position->column;
    return numberAfter(text, QLatin1String("char"));
}

ErrorPosition GetErrorPosition(const QString& text)
{
    if (const auto position = lineAndColumn(text))
        return *position;
    return {GetErrorLine(text), numberAfter(text, QLatin1String("char"))};
}

} // namespace model
