/*
 * Finds the objects, grants and remaining statements of a DDL script in one pass of the tokenizer
 * and keeps them as byte offsets into the script. The ScriptCatalogue constructor runs the scan:
 * it gathers a statement's leading words until they match an entry of a fixed table, takes the
 * next token as the object's name, and from then on looks only for the terminator. The reading
 * methods later cut text out of the same bytes, so the offsets hold only while those bytes stay
 * unchanged. ScriptTokens reads a single statement in finer detail and shares the name rules with
 * the scan.
 */
#include "ScriptCompareScan.h"

#include "model/TLex.h"

#include <QSet>

#include <optional>

namespace tools {

namespace {

using model::TLexTokenKind;

// What a statement's leading words declare.
struct StatementPattern {
    // Empty for the ALTER patterns of routines and packages, so scan() must deal with unknownWord
    // and routineBody before it reads this.
    std::optional<ScriptKind> kind;
    // A statement the comparison names without comparing it.
    QString unknownWord;
    // ALTER PROCEDURE or ALTER FUNCTION: the body of a routine declared before.
    bool routineBody = false;
    ScriptRoutine routine = ScriptRoutine::Procedure;
};

QHash<QString, StatementPattern> makePatterns()
{
    QHash<QString, StatementPattern> patterns;
    auto add = [&patterns](const QStringList& prefixes, ScriptKind kind, ScriptRoutine routine = ScriptRoutine::Procedure) {
        for (const QString& prefix : prefixes)
            patterns.insert(prefix, {kind, {}, false, routine});
    };
    add({QStringLiteral("CREATE DOMAIN")}, ScriptKind::Domains);
    add({QStringLiteral("CREATE TABLE"), QStringLiteral("RECREATE TABLE"), QStringLiteral("CREATE GLOBAL TEMPORARY TABLE"),
         QStringLiteral("RECREATE GLOBAL TEMPORARY TABLE")},
        ScriptKind::Tables);
    // Two by five gives ten spellings, from CREATE INDEX to CREATE UNIQUE DESCENDING INDEX; an
    // empty string stands for a word left out, and the others bring their own blank.
    for (const QString& unique : {QString(), QStringLiteral("UNIQUE ")}) {
        for (const QString& order : {QString(), QStringLiteral("ASC "), QStringLiteral("ASCENDING "), QStringLiteral("DESC "),
                                     QStringLiteral("DESCENDING ")})
            add({QStringLiteral("CREATE ") + unique + order + QStringLiteral("INDEX")}, ScriptKind::Indices);
    }
    // The name that follows is the table's, so several entries of this kind can bear the same
    // name; the constraint's own name has to be read from the statement, as AddedTableConstraint
    // does.
    add({QStringLiteral("ALTER TABLE")}, ScriptKind::ForeignKeys);
    add({QStringLiteral("CREATE GENERATOR"), QStringLiteral("CREATE SEQUENCE")}, ScriptKind::Generators);
    add({QStringLiteral("CREATE VIEW"), QStringLiteral("CREATE OR ALTER VIEW"), QStringLiteral("RECREATE VIEW")},
        ScriptKind::Views);
    add({QStringLiteral("CREATE EXCEPTION"), QStringLiteral("CREATE OR ALTER EXCEPTION"), QStringLiteral("RECREATE EXCEPTION")},
        ScriptKind::Exceptions);
    add({QStringLiteral("CREATE PROCEDURE"), QStringLiteral("CREATE OR ALTER PROCEDURE"), QStringLiteral("RECREATE PROCEDURE")},
        ScriptKind::Procedures);
    add({QStringLiteral("CREATE FUNCTION"), QStringLiteral("CREATE OR ALTER FUNCTION"), QStringLiteral("RECREATE FUNCTION")},
        ScriptKind::Procedures, ScriptRoutine::Function);
    add({QStringLiteral("CREATE PACKAGE"), QStringLiteral("CREATE OR ALTER PACKAGE"), QStringLiteral("RECREATE PACKAGE")},
        ScriptKind::Procedures, ScriptRoutine::Package);
    add({QStringLiteral("CREATE PACKAGE BODY"), QStringLiteral("RECREATE PACKAGE BODY")}, ScriptKind::Procedures,
        ScriptRoutine::PackageBody);
    add({QStringLiteral("CREATE TRIGGER"), QStringLiteral("CREATE OR ALTER TRIGGER"), QStringLiteral("RECREATE TRIGGER")},
        ScriptKind::Triggers);
    add({QStringLiteral("DECLARE EXTERNAL FUNCTION")}, ScriptKind::UDFs);
    patterns.insert(QStringLiteral("ALTER PROCEDURE"), {std::nullopt, {}, true, ScriptRoutine::Procedure});
    patterns.insert(QStringLiteral("ALTER FUNCTION"), {std::nullopt, {}, true, ScriptRoutine::Function});
    patterns.insert(QStringLiteral("ALTER PACKAGE"), {std::nullopt, QStringLiteral("Package"), false, ScriptRoutine::Package});
    return patterns;
}

const QHash<QString, StatementPattern>& patterns()
{
    static const QHash<QString, StatementPattern> table = makePatterns();
    return table;
}

// The longest prefix of a pattern, in words.
constexpr qsizetype MaxPrefixWords = 5;

bool isNameToken(TLexTokenKind kind, const QString& text)
{
    if (kind == TLexTokenKind::Identifier || kind == TLexTokenKind::Keyword)
        return true;
    // A quoted name arrives as kind Other. The length test keeps out a lone quote character, which
    // would count as both its own start and end.
    return kind == TLexTokenKind::Other && text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
}

// A bare upper-case name stays as it is in dialect 3; anything else goes through the
// tokenizer's own formatting.
QString normalisedName(const model::TLex& lex, QByteArrayView raw)
{
    bool plain = !raw.isEmpty() && raw != QByteArrayView("YEAR");
    for (char c : raw) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#' || c == '%')) {
            plain = false;
            break;
        }
    }
    return plain ? QString::fromLatin1(raw) : lex.FormatIdentifier(3);
}

} // namespace

QList<ScriptToken> ScriptTokens(QByteArrayView statement)
{
    model::TMyStream stream;
    stream.setData(statement.toByteArray());
    model::TLex lex(stream);
    QList<ScriptToken> tokens;
    for (;;) {
        const TLexTokenKind kind = lex.NextToken();
        if (kind == TLexTokenKind::End)
            break;
        if (kind == TLexTokenKind::Comment)
            continue;
        const QByteArrayView raw = statement.sliced(lex.tokenStart(), lex.tokenEnd() - lex.tokenStart());
        const QString text = QString::fromUtf8(raw);
        const bool isName = isNameToken(kind, lex.TokenText());
        // A token that is no name repeats its text as its name, so joining the names of all tokens
        // gives the whole statement: "set generator g to 5" becomes "SET GENERATOR G TO 5".
        tokens.append({text, isName ? normalisedName(lex, raw) : text, isName, qsizetype(lex.tokenStart()),
                       qsizetype(lex.tokenEnd())});
    }
    return tokens;
}

ScriptCatalogue::ScriptCatalogue(QByteArray script) : m_bytes(std::move(script))
{
    scan();
}

// Works as a small state machine over the tokens: `words` collects the leading words, `decided`
// ends the collecting, and `listed` says the statement is dealt with and must not go to m_others
// as well. Each terminator resets these three; `afterGrants` stays set once a GRANT was seen.
void ScriptCatalogue::scan()
{
    model::TMyStream stream;
    stream.setData(m_bytes);
    model::TLex lex(stream);
    // Compared on the raw bytes: most tokens only need to be told from the terminator.
    QByteArray terminator(";");
    // SET TERM takes effect one terminator late: in "SET TERM ^ ;" the old semicolon still has to
    // end the statement itself.
    QByteArray nextTerminator;
    QStringList words;
    qint64 statementStart = 0;
    bool decided = false;
    QList<ScriptObject>* pendingList = nullptr;
    qsizetype pendingIndex = -1;
    bool pendingBody = false;
    // The last routine declared of each kind and name, which a later ALTER gives its body.
    QHash<QString, qsizetype> lastRoutine;
    const auto routineKey = [](ScriptRoutine routine, const QString& name) {
        return QString::number(int(routine)) + u'\n' + name;
    };
    QSet<QString> generators;
    QSet<QString> unknownSeen;
    const char* const data = m_bytes.constData();
    // Whether the statement under way is one the lists or the grant lines take.
    bool listed = false;
    // The first GRANT closes the lists of objects; later statements are kept as others.
    bool afterGrants = false;
    // The statement under way is a GRANT.
    bool grant = false;

    for (;;) {
        const TLexTokenKind kind = lex.NextToken();
        // A last statement without a terminator runs to the end of the script. Objects need
        // nothing here, as their end was set to the script's size when they were entered.
        if (kind == TLexTokenKind::End) {
            if (!words.isEmpty() && !listed)
                m_others.append({statementStart, m_bytes.size(), false});
            if (grant)
                m_grants.append({statementStart, m_bytes.size(), false});
            break;
        }
        if (kind == TLexTokenKind::Comment)
            continue;
        const QByteArrayView raw(data + lex.tokenStart(), lex.tokenEnd() - lex.tokenStart());
        // While "^" is in force, the semicolons in a procedure body fail this test and pass as
        // ordinary tokens.
        if (raw == terminator) {
            if (pendingList) {
                ScriptObject& object = (*pendingList)[pendingIndex];
                // Both ends are the offset of the terminator's first byte, which leaves the
                // terminator out of the text; rest() adds the one its caller asks for.
                if (pendingBody)
                    object.bodyEnd = lex.tokenStart();
                else {
                    object.end = lex.tokenStart();
                    object.terminated = true;
                }
            }
            if (!words.isEmpty() && !listed)
                m_others.append({statementStart, lex.tokenStart(), true});
            if (grant)
                m_grants.append({statementStart, lex.tokenStart(), true});
            grant = false;
            listed = false;
            if (!nextTerminator.isEmpty())
                terminator = nextTerminator;
            nextTerminator.clear();
            pendingList = nullptr;
            pendingBody = false;
            words.clear();
            decided = false;
            continue;
        }
        if (decided)
            continue;
        const QString text = lex.TokenText();
        if (words.isEmpty()) {
            statementStart = lex.tokenStart();
            if (kind == TLexTokenKind::Keyword && text.compare(QLatin1String("GRANT"), Qt::CaseInsensitive) == 0) {
                words.append(lex.Token());
                listed = decided = afterGrants = grant = true;
                continue;
            }
        }
        if (words.size() == 2 && words.at(0) == QLatin1String("SET") && words.at(1) == QLatin1String("TERM")) {
            nextTerminator = raw.toByteArray();
            listed = decided = true;
            continue;
        }
        // Each token is tried as the name behind the words so far. In CREATE UNIQUE INDEX I1, the
        // words CREATE UNIQUE match nothing when INDEX is read; with INDEX added they match at I1,
        // which becomes the name.
        if (words.size() >= 2 && isNameToken(kind, text) && !afterGrants) {
            const QString prefix = words.join(QLatin1Char(' '));
            const auto found = patterns().constFind(prefix);
            // In CREATE PACKAGE BODY P the words CREATE PACKAGE already match when BODY is read;
            // without this test BODY would be taken as the package's name.
            const bool packageWord = prefix.endsWith(QLatin1String("PACKAGE")) && lex.Token() == QLatin1String("BODY");
            if (found != patterns().cend() && !packageWord) {
                listed = decided = true;
                const QString name = normalisedName(lex, raw);
                const StatementPattern& pattern = found.value();
                if (!pattern.unknownWord.isEmpty()) {
                    if (!unknownSeen.contains(pattern.unknownWord + u'\n' + name)) {
                        unknownSeen.insert(pattern.unknownWord + u'\n' + name);
                        m_unknown.append({pattern.unknownWord, name});
                    }
                    continue;
                }
                QList<ScriptObject>& procedures = m_objects[size_t(ScriptKind::Procedures)];
                // The body goes to the entry declared last under this name. A further ALTER
                // overwrites the offsets, so the last body counts.
                if (pattern.routineBody) {
                    const auto last = lastRoutine.constFind(routineKey(pattern.routine, name));
                    if (last != lastRoutine.cend()) {
                        ScriptObject& object = procedures[last.value()];
                        object.bodyAfterName = lex.tokenEnd();
                        object.bodyEnd = m_bytes.size();
                        pendingList = &procedures;
                        pendingIndex = last.value();
                        pendingBody = true;
                    } else if (pattern.routine == ScriptRoutine::Function
                               && !unknownSeen.contains(QStringLiteral("Function\n") + name)) {
                        unknownSeen.insert(QStringLiteral("Function\n") + name);
                        m_unknown.append({QStringLiteral("Function"), name});
                    }
                    continue;
                }
                const ScriptKind objectKind = *pattern.kind;
                // A repeated generator is dropped: `listed` is already set, and with pendingList
                // still null its terminator closes nothing.
                if (objectKind == ScriptKind::Generators) {
                    if (generators.contains(name))
                        continue;
                    generators.insert(name);
                }
                QList<ScriptObject>& list = m_objects[size_t(objectKind)];
                // Entered as unterminated and reaching to the script's end; the terminator branch
                // corrects both. The two -1 say that no ALTER has given a body yet.
                list.append({name, prefix, statementStart, lex.tokenEnd(), m_bytes.size(), false, -1, -1, pattern.routine});
                if (objectKind == ScriptKind::Procedures)
                    lastRoutine.insert(routineKey(pattern.routine, name), list.size() - 1);
                pendingList = &list;
                pendingIndex = list.size() - 1;
                continue;
            }
        }
        if (words.size() >= MaxPrefixWords)
            decided = true; // no pattern is that long
        else
            words.append(lex.Token());
    }
}

QStringList ScriptCatalogue::names(ScriptKind kind) const
{
    QStringList result;
    const QList<ScriptObject>& list = objects(kind);
    result.reserve(list.size());
    for (const ScriptObject& object : list)
        result.append(object.name);
    return result;
}

// An empty or reversed range gives an empty string; otherwise both offsets must lie within the
// script's bytes.
QString ScriptCatalogue::text(qint64 from, qint64 to) const
{
    if (to <= from)
        return {};
    return QString::fromUtf8(m_bytes.constData() + from, to - from);
}

QString ScriptCatalogue::rest(const ScriptObject& object, QChar terminator) const
{
    if (object.bodyAfterName >= 0) {
        // A body has no flag of its own: a terminator starts at the last byte at the latest, so
        // bodyEnd equals the size only when none was found. In a script of 100 bytes, 99 means
        // closed and 100 means open.
        const bool closed = object.bodyEnd < m_bytes.size();
        return text(object.bodyAfterName, object.bodyEnd) + (closed ? QString(terminator) : QString());
    }
    return text(object.afterName, object.end) + (object.terminated ? QString(terminator) : QString());
}

} // namespace tools
