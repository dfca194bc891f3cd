// The kind and object name of a script statement by its first tokens.
#include "IsqlCommand.h"
#include "ScriptScanner.h"

#include <QHash>

namespace sql {

namespace {

// Which token kinds Reader::name() accepts: StringQuotedWord takes a literal, a quoted name or a
// bare word, QuotedWord refuses the literal, and StringQuoted refuses the bare word.
enum NameTokens { StringQuotedWord, QuotedWord, StringQuoted };

// A forward cursor over a statement's leading tokens, held by reference, so the list must outlive
// it. Past the end take() and peek() give null, which is(), upperWord() and name() accept: the
// parsers need no length checks.
class Reader {
public:
    Reader(const QList<ScriptToken>& head, int from) : m_head(head), m_i(from) {}
    const ScriptToken* take() { return m_i < m_head.size() ? &m_head.at(m_i++) : nullptr; }
    const ScriptToken* peek() const { return m_i < m_head.size() ? &m_head.at(m_i) : nullptr; }
    static bool is(const ScriptToken* token, const char* word)
    {
        return token && token->kind == ScriptToken::Word && token->text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    QString upperWord(const ScriptToken* token) const
    {
        return token && token->kind == ScriptToken::Word ? token->text.toUpper() : QString();
    }
    // Consumes one token even when its kind is refused and the result is empty. The text is handed
    // on as the scanner holds it, with no change of case or quotes.
    QString name(NameTokens allowed)
    {
        const ScriptToken* token = take();
        if (!token)
            return {};
        const bool ok = (token->kind == ScriptToken::Word && allowed != StringQuoted)
                        || token->kind == ScriptToken::QuotedIdentifier
                        || (token->kind == ScriptToken::String && allowed != QuotedWord);
        return ok ? token->text : QString();
    }

private:
    const QList<ScriptToken>& m_head;
    int m_i;
};

// Looks the next word up as the object type, then reads the token after it as the name: DROP TABLE
// T gives DropTable and "T". An unlisted word, or a token that is no word, gives a default result.
ClassifiedStatement byObjectWord(Reader& r, const QHash<QString, quint8>& kinds, NameTokens names)
{
    const auto it = kinds.constFind(r.upperWord(r.take()));
    if (it == kinds.constEnd())
        return {};
    return {it.value(), r.name(names)};
}

// Handles RECREATE as well. Optional words are passed in a fixed order, OR ALTER and then GLOBAL
// TEMPORARY; what stands next must be an index modifier or an object word.
ClassifiedStatement parseCreate(Reader& r)
{
    using namespace ScriptKind;
    static const QHash<QString, quint8> kinds{
        {"TABLE", CreateTable}, {"VIEW", CreateView}, {"DOMAIN", CreateDomain}, {"TRIGGER", CreateTrigger},
        {"PROCEDURE", CreateProcedure}, {"EXCEPTION", CreateException}, {"DATABASE", CreateDatabase},
        {"GENERATOR", CreateGenerator}, {"SEQUENCE", CreateGenerator}, {"ROLE", CreateRole},
        {"SHADOW", CreateShadow}, {"INDEX", CreateIndex}};
    static const QStringList order{"ASC", "ASCENDING", "DESC", "DESCENDING"};
    // CREATE OR ALTER takes the kind of its CREATE.
    if (Reader::is(r.peek(), "OR")) {
        r.take();
        if (!Reader::is(r.take(), "ALTER"))
            return {};
    }
    if (Reader::is(r.peek(), "GLOBAL")) {
        r.take();
        if (!Reader::is(r.take(), "TEMPORARY"))
            return {};
    }
    // Peeked and not taken, because byObjectWord() below has to read the same word when it is no
    // index modifier.
    const QString word = r.upperWord(r.peek());
    if (word == QLatin1String("UNIQUE") || order.contains(word)) {
        r.take();
        if (word == QLatin1String("UNIQUE") && order.contains(r.upperWord(r.peek())))
            r.take();
        if (!Reader::is(r.take(), "INDEX"))
            return {};
        return {CreateIndex, r.name(StringQuotedWord)};
    }
    return byObjectWord(r, kinds, StringQuotedWord);
}

ClassifiedStatement parseAlter(Reader& r)
{
    using namespace ScriptKind;
    // ALTER SEQUENCE and ALTER GENERATOR share the kind of SET GENERATOR. A type not listed, such
    // as VIEW, gets the default kind but still counts as DDL through isDdl().
    static const QHash<QString, quint8> kinds{
        {"DATABASE", AlterDatabase}, {"TABLE", AlterTable}, {"DOMAIN", AlterDomain}, {"TRIGGER", AlterTrigger},
        {"PROCEDURE", AlterProcedure}, {"EXCEPTION", AlterException}, {"INDEX", AlterIndex},
        {"SEQUENCE", SetGenerator}, {"GENERATOR", SetGenerator}};
    return byObjectWord(r, kinds, StringQuotedWord);
}

ClassifiedStatement parseDrop(Reader& r)
{
    using namespace ScriptKind;
    static const QHash<QString, quint8> kinds{
        {"DATABASE", DropDatabase}, {"TABLE", DropTable}, {"VIEW", DropView}, {"DOMAIN", DropDomain},
        {"TRIGGER", DropTrigger}, {"PROCEDURE", DropProcedure}, {"EXCEPTION", DropException},
        {"INDEX", DropIndex}, {"ROLE", DropRole}, {"GENERATOR", DropGenerator}, {"SEQUENCE", DropGenerator}};
    return byObjectWord(r, kinds, StringQuotedWord);
}

ClassifiedStatement parseDescribe(Reader& r)
{
    using namespace ScriptKind;
    static const QHash<QString, quint8> kinds{
        {"DOMAIN", DescribeDomain}, {"TABLE", DescribeTable}, {"VIEW", DescribeView},
        {"TRIGGER", DescribeTrigger}, {"PROCEDURE", DescribeProcedure}, {"EXCEPTION", DescribeException},
        {"FUNCTION", DescribeFunction}, {"FIELD", DescribeField}, {"PARAMETER", DescribeParameter}};
    // A literal is refused as a name here, since in a DESCRIBE it holds the description.
    return byObjectWord(r, kinds, QuotedWord);
}

ClassifiedStatement parseSet(Reader& r)
{
    using namespace ScriptKind;
    // The token after the option word lands in objectName even where it names no object: for SET
    // NAMES UTF8 that is "UTF8", which the executor takes as the character set.
    static const QHash<QString, quint8> kinds{
        {"DOCUMENTATION", SetDocumentation}, {"GENERATOR", SetGenerator}, {"AUTODDL", SetAutoDdl},
        {"SQL", SetSqlDialect}, {"NAMES", SetNames}, {"STATISTICS", SetStatistics}};
    // SET AUTO, SET AUTOD... as isql-fb shortens it.
    if (const ScriptToken* option = r.peek();
        option && option->kind == ScriptToken::Word && MatchesIsqlWord(option->text, QStringLiteral("AUTODDL"), 4)) {
        r.take();
        return {SetAutoDdl, r.name(StringQuotedWord)};
    }
    return byObjectWord(r, kinds, StringQuotedWord);
}

// GRANT (toWord TO) and REVOKE (toWord FROM); base is the procedure kind, then table, view, role.
ClassifiedStatement parseGrant(Reader& r, const char* toWord, quint8 base, const QStringList& viewNames)
{
    // Holds the token before toWord, which for GRANT R TO U is the role R. Meeting toWord before
    // any ON is what marks a grant of a role.
    const ScriptToken* previous = nullptr;
    for (const ScriptToken* token = r.take(); token; previous = token, token = r.take()) {
        if (Reader::is(token, toWord))
            return {quint8(base + 3), previous && token->kind == ScriptToken::Word ? previous->text : QString()};
        if (Reader::is(token, "ON"))
            break;
    }
    if (Reader::is(r.peek(), "PROCEDURE")) {
        r.take();
        return {base, r.name(QuotedWord)};
    }
    if (Reader::is(r.peek(), "TABLE"))
        r.take();
    const QString name = r.name(QuotedWord);
    // The four kinds must stay consecutive in ScriptKind: base, then table, view and role. GRANT
    // does not say whether its object is a view, so viewNames, which the executor fills from
    // CREATE VIEW and DROP VIEW, decides by exact spelling. The cast is needed because the sum is
    // an int, which braces refuse to narrow.
    return {quint8(viewNames.contains(name) ? base + 2 : base + 1), name};
}

// The statements of Firebird 3 that change metadata, by their leading words: CREATE, RECREATE,
// ALTER, DROP (tables, views, domains, procedures, functions, packages and package bodies,
// triggers, exceptions, sequences and generators, indices, roles, users, collations,
// character sets, shadows, filters, external functions, mappings, the database), DECLARE
// EXTERNAL FUNCTION and DECLARE FILTER, COMMENT ON, GRANT, REVOKE, SET GENERATOR and SET
// STATISTICS. The server reports each of them as a DDL statement.
bool isDdl(const QList<ScriptToken>& head)
{
    // Gives an empty string past the end or for a token that is no word, so the comparisons below
    // simply fail.
    const auto word = [&head](int i) {
        return i < head.size() && head.at(i).kind == ScriptToken::Word ? head.at(i).text.toUpper() : QString();
    };
    static const QStringList leading{QStringLiteral("CREATE"),  QStringLiteral("RECREATE"), QStringLiteral("ALTER"),
                                     QStringLiteral("DROP"),    QStringLiteral("COMMENT"),  QStringLiteral("GRANT"),
                                     QStringLiteral("REVOKE")};
    const QString first = word(0);
    if (leading.contains(first))
        return true;
    if (first == QLatin1String("DECLARE"))
        return word(1) == QLatin1String("EXTERNAL") || word(1) == QLatin1String("FILTER");
    if (first == QLatin1String("SET"))
        return word(1) == QLatin1String("GENERATOR") || word(1) == QLatin1String("STATISTICS");
    return false;
}

ClassifiedStatement classifyByKeywords(const QList<ScriptToken>& head, const QStringList& viewNames)
{
    using namespace ScriptKind;
    if (head.isEmpty())
        return {};
    // Tested before the keyword branches, so that a SET recognised as an isql command does not
    // reach parseSet(). The name is the command in upper case, with its second word for SET: "set
    // bail on" would give "SET BAIL".
    if (isqlCommandKind(head) != IsqlCommandKind::None) {
        const QString name = head.size() > 1 && head.first().text.compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0
                                 ? head.first().text + u' ' + head.at(1).text
                                 : head.first().text;
        return {ScriptKind::IsqlCommand, name.toUpper()};
    }
    Reader r(head, 1);
    const QString first = head.first().kind == ScriptToken::Word ? head.first().text.toUpper() : QString();
    // Stays at its default where no branch fills it, as for UPDATE OR INSERT or EXECUTE BLOCK.
    ClassifiedStatement result;
    if (first == QLatin1String("CREATE") || first == QLatin1String("RECREATE"))
        result = parseCreate(r);
    else if (first == QLatin1String("SET"))
        result = parseSet(r);
    else if (first == QLatin1String("CONNECT"))
        result = {Connect, r.name(StringQuoted)};
    else if (first == QLatin1String("COMMIT"))
        result = {Commit, {}};
    else if (first == QLatin1String("ROLLBACK"))
        // ROLLBACK TO SAVEPOINT belongs to the server.
        result = {Reader::is(r.peek(), "TO") ? quint8(Other) : quint8(Rollback), {}};
    else if (first == QLatin1String("ALTER"))
        result = parseAlter(r);
    else if (first == QLatin1String("DROP"))
        result = parseDrop(r);
    else if (first == QLatin1String("INSERT")) {
        r.take();
        result = {Insert, r.name(StringQuotedWord)};
    } else if (first == QLatin1String("UPDATE")) {
        if (!Reader::is(r.peek(), "OR"))
            result = {Update, r.name(StringQuotedWord)};
    } else if (first == QLatin1String("DELETE")) {
        r.take();
        result = {Delete, r.name(StringQuotedWord)};
    } else if (first == QLatin1String("DECLARE")) {
        // The second take() runs only after EXTERNAL matched. DECLARE FILTER therefore keeps the
        // default kind, while isDdl() still reports it as DDL.
        if (Reader::is(r.take(), "EXTERNAL") && Reader::is(r.take(), "FUNCTION"))
            result = {DeclareFunction, r.name(QuotedWord)};
    } else if (first == QLatin1String("DESCRIBE"))
        result = parseDescribe(r);
    else if (first == QLatin1String("EXECUTE")) {
        if (Reader::is(r.peek(), "PROCEDURE")) {
            r.take();
            result = {ExecuteProcedure, r.name(QuotedWord)};
        } else if (!Reader::is(r.peek(), "BLOCK")) {
            result = {Execute, {}};
        }
    } else if (first == QLatin1String("GRANT"))
        result = parseGrant(r, "TO", GrantProcedure, viewNames);
    else if (first == QLatin1String("REVOKE"))
        result = parseGrant(r, "FROM", RevokeProcedure, viewNames);
    return result;
}

} // namespace

// Kind and ddl are worked out separately: CREATE FUNCTION has no kind in the tables above, yet its
// ddl is true, and the executor chooses the DDL transaction by that flag.
ClassifiedStatement classifyStatement(const QList<ScriptToken>& head, const QStringList& viewNames)
{
    ClassifiedStatement result = classifyByKeywords(head, viewNames);
    result.ddl = isDdl(head);
    return result;
}

} // namespace sql
