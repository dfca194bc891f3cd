/*
 * Recognizes the commands of isql-fb in a script and reads their arguments, and splits the value
 * rows of a bulk insert. ReadIsqlCommand tokenizes a statement, lets isqlCommandKind look its
 * first words up in the tables below, and hands what follows those words to readArguments, which
 * fills in the switch, number or text the kind takes, or an error text. ReadBulkValues works on
 * its own, on one row of values at a time. Problems are reported in the error field of the
 * results, so callers have to look at it before using the rest.
 */
#include "IsqlCommand.h"

#include "ScriptCommands.h"

namespace sql {

namespace {

using K = IsqlCommandKind;

struct CommandWord {
    const char* full;
    // How short isql-fb lets the word be; 0 for the whole word only.
    int minimum;
    K kind;
};

// isql-fb 3's SET options that are not SQL, with how far each may be shortened.
constexpr CommandWord setOptions[] = {
    {"BAIL", 0, K::Bail},           {"BLOBDISPLAY", 4, K::BlobDisplay},
    {"BULK_INSERT", 0, K::BulkInsert}, {"COUNT", 0, K::Count},
    {"ECHO", 0, K::Echo},           {"EXPLAIN", 0, K::Explain},
    {"HEADING", 0, K::Heading},     {"KEEP_TRAN_PARAMS", 9, K::KeepTransactionParameters},
    {"LIST", 0, K::List},           {"MAXROWS", 0, K::MaxRows},
    {"ROWCOUNT", 0, K::MaxRows},    {"PLAN", 0, K::Plan},
    {"PLANONLY", 0, K::PlanOnly},   {"SQLDA_DISPLAY", 0, K::SqldaDisplay},
    {"STATS", 4, K::Stats},         {"TIME", 0, K::Time},
    {"TRANSACTION", 5, K::Transaction}, {"WARNINGS", 7, K::Warnings},
    {"WNG", 0, K::Warnings},        {"WIDTH", 0, K::Width},
};

// SET statements that have a script kind of their own or belong to the server.
constexpr CommandWord otherSets[] = {
    {"AUTODDL", 4, K::None}, {"NAMES", 0, K::None},      {"SQL", 0, K::None},
    {"GENERATOR", 0, K::None}, {"STATISTICS", 0, K::None}, {"ROLE", 0, K::None},
    {"TRUSTED", 0, K::None}, {"TERMINATOR", 4, K::None},  {"DOCUMENTATION", 0, K::None},
};

// These stand as the first word of a statement, while the two tables above hold the word after
// SET.
constexpr CommandWord frontendCommands[] = {
    {"BLOBDUMP", 0, K::BlobDump}, {"BLOBVIEW", 0, K::BlobView}, {"EDIT", 0, K::Edit},
    {"HELP", 0, K::Help},         {"INPUT", 2, K::Input},       {"OUTPUT", 3, K::Output},
    {"SHELL", 0, K::Shell},       {"SHOW", 0, K::Show},         {"EXIT", 0, K::Exit},
    {"QUIT", 0, K::Quit},         {"ADD", 0, K::Add},           {"COPY", 0, K::Copy},
};

// Gives the first entry the word matches, in table order, or null; an entry added with a short
// minimum can therefore hide a later one with the same beginning.
template <size_t N>
const CommandWord* find(const CommandWord (&words)[N], const QString& word)
{
    for (const CommandWord& candidate : words)
        if (MatchesIsqlWord(word, QLatin1String(candidate.full), candidate.minimum))
            return &candidate;
    return nullptr;
}

// The kinds whose argument is ON, OFF or nothing; readArguments handles them before its own switch
// and returns.
bool isSwitch(K kind)
{
    switch (kind) {
    case K::Bail: case K::Count: case K::Echo: case K::Explain: case K::Heading:
    case K::KeepTransactionParameters: case K::List: case K::Plan: case K::PlanOnly:
    case K::SqldaDisplay: case K::Stats: case K::Time: case K::Warnings:
        return true;
    default:
        return false;
    }
}

// An index past the end and a token that is not a plain word, such as a quoted name, both give an
// empty string, which matches no table entry.
QString wordOf(const QList<ScriptToken>& tokens, int i)
{
    return i < tokens.size() && tokens.at(i).kind == ScriptToken::Word ? tokens.at(i).text : QString();
}

// Reads what follows the command's words.
void readArguments(IsqlCommand& command, const QList<ScriptToken>& tokens, int first, const QString& rest)
{
    const QString next = first < tokens.size() ? tokens.at(first).text : QString();
    const QString commandError = QStringLiteral("Command error: %1").arg(command.name);
    if (isSwitch(command.kind)) {
        // With nothing after the option, neither branch assigns "on", so it keeps its initial
        // value and the caller can go by that.
        if (next.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0)
            command.on = true;
        else if (next.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0)
            command.on = false;
        else if (!next.isEmpty())
            command.error = commandError + QStringLiteral(" %1: ON, OFF or nothing is expected").arg(next);
        return;
    }
    switch (command.kind) {
    case K::MaxRows: {
        // No number means 0 rows. Otherwise toLongLong sets ok, so "abc" and "-1" both end in the
        // error, the second through the sign check.
        bool ok = next.isEmpty();
        command.rows = ok ? 0 : next.toLongLong(&ok);
        if (!ok || command.rows < 0)
            command.error = commandError + QStringLiteral(" %1: a number of rows, zero or more, is expected").arg(next);
        break;
    }
    case K::BulkInsert:
        command.argument = rest;
        if (rest.isEmpty())
            command.error = commandError + QStringLiteral(": the INSERT statement is missing");
        break;
    case K::Input: {
        const ScriptToken::Kind kind = first < tokens.size() ? tokens.at(first).kind : ScriptToken::End;
        // A quoted name comes from its one token; an unquoted one is the whole rest, so a file
        // name with blanks in it, as in INPUT my file.sql, stays in one piece.
        command.argument = kind == ScriptToken::String || kind == ScriptToken::QuotedIdentifier
                               ? ExtractQuotedValue(next, 0, nullptr)
                               : rest;
        if (command.argument.isEmpty())
            command.error = commandError + QStringLiteral(": the file name is missing");
        break;
    }
    case K::Width:
        if (next.isEmpty())
            command.error = commandError + QStringLiteral(": the column is missing");
        break;
    case K::UnknownSet:
        command.error = commandError + QStringLiteral(": not an option of isql-fb's SET");
        break;
    default:
        command.argument = rest;
        break;
    }
}

} // namespace

bool MatchesIsqlWord(const QString& word, const QString& full, int minimum)
{
    // A minimum of 0 asks for the full length. STATS with minimum 4 accepts "STAT" and "stats" but
    // not "STA"; "STATISTICS" is too long for it and is left to its own entry. An empty word never
    // reaches the least length.
    const qsizetype least = minimum > 0 ? minimum : full.size();
    return word.size() >= least && word.size() <= full.size()
           && full.startsWith(word, Qt::CaseInsensitive);
}

IsqlCommandKind isqlCommandKind(const QList<ScriptToken>& head)
{
    const QString first = wordOf(head, 0);
    if (first.isEmpty())
        return K::None;
    if (first.compare(QLatin1String("SET"), Qt::CaseInsensitive) != 0) {
        const CommandWord* command = find(frontendCommands, first);
        return command ? command->kind : K::None;
    }
    // SET with nothing after it asks for the current settings.
    if (head.size() == 1)
        return K::ShowSettings;
    const QString option = wordOf(head, 1);
    if (const CommandWord* known = find(setOptions, option))
        return known->kind;
    // Words in otherSets give None, which leaves the statement to be handled as something other
    // than a front-end command; a word in neither table is reported as unknown.
    return find(otherSets, option) ? K::None : K::UnknownSet;
}

IsqlCommand ReadIsqlCommand(const QString& statement)
{
    QList<ScriptToken> tokens;
    for (ScriptToken token : ScriptScanner::tokenize(statement)) {
        if (token.kind == ScriptToken::Comment)
            continue;
        // The terminator of the moment is not ";": a ";" is text of the statement.
        if (token.kind == ScriptToken::Terminator)
            token.kind = ScriptToken::Word;
        tokens.append(token);
    }
    IsqlCommand command;
    command.kind = isqlCommandKind(tokens);
    // Not a front-end command: name, argument and error stay as constructed.
    if (command.kind == K::None)
        return command;
    const bool set = tokens.first().text.compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0;
    // The command's name takes two words after SET, as in "SET COUNT", and one otherwise; SET
    // alone has no second token to read.
    const int words = set && tokens.size() > 1 ? 2 : 1;
    QStringList name;
    for (int i = 0; i < words; ++i)
        name << tokens.at(i).text.toUpper();
    command.name = name.join(u' ');
    // Cut from the statement itself rather than joined from tokens, so that the spacing inside a
    // file name or an INSERT survives. Comments have to be removed again here, since the raw text
    // still has them.
    const QString rest = RemoveScriptComments(statement.mid(tokens.at(words - 1).end)).trimmed();
    readArguments(command, tokens, words, rest);
    return command;
}

bool isPassedOver(IsqlCommandKind kind)
{
    // Kinds that need an action or affect how the script runs, such as Input, Bail, MaxRows or
    // Exit, fall to the default, as does UnknownSet.
    switch (kind) {
    case K::BlobDisplay: case K::Count: case K::Echo: case K::Explain: case K::Heading: case K::List:
    case K::Plan: case K::SqldaDisplay: case K::Stats: case K::Time: case K::Warnings: case K::Width:
    case K::ShowSettings: case K::Show: case K::Help: case K::Output: case K::BlobView:
    case K::Shell: case K::Edit: case K::BlobDump:
        return true;
    default:
        return false;
    }
}

BulkValues ReadBulkValues(const QString& row, int count)
{
    // Each round reads one value and leaves i on the comma after it or at the end. For the row
    // 1,'a''b',NULL with count 3 the values are 1, a'b and an empty optional.
    BulkValues result;
    qsizetype i = 0;
    for (;;) {
        while (i < row.size() && row.at(i).isSpace())
            ++i;
        std::optional<QString> value;
        if (i < row.size() && row.at(i) == u'\'') {
            QString text;
            for (++i; i < row.size(); ++i) {
                if (row.at(i) == u'\'') {
                    // A doubled quote stands for one quote of the text; a single one ends it.
                    if (i + 1 < row.size() && row.at(i + 1) == u'\'')
                        ++i;
                    else
                        break;
                }
                text += row.at(i);
            }
            ++i;
            value = text;
            // Moves to the next comma outside the text, so commas between the quotes do not split
            // the value.
            while (i < row.size() && row.at(i) != u',')
                ++i;
        } else {
            const qsizetype comma = row.indexOf(u',', i);
            const QString text = row.mid(i, comma < 0 ? -1 : comma - i).trimmed();
            i = comma < 0 ? row.size() : comma;
            // NULL is recognized without quotes alone, and leaves the optional empty; 'NULL' in
            // quotes is read above as a text of four letters.
            if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
                value = text;
        }
        // Checked before appending, so the list never grows beyond count; the values read up to
        // then are returned along with the error.
        if (result.values.size() == count) {
            result.error = QStringLiteral("All fields were read but a comma was found");
            return result;
        }
        result.values.append(value);
        // After a trailing comma i is stepped to the end and one more round runs, so "1," gives 1
        // and an empty text.
        if (i >= row.size())
            break;
        ++i; // the comma
    }
    if (result.values.size() < count)
        result.error = QStringLiteral("Found ')' before reading all fields in a row");
    return result;
}

} // namespace sql
