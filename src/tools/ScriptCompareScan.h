#pragma once
// Reads one DDL script once, statement by statement, and lists the objects the script
// comparison knows, kind by kind, with where each statement lies. A statement is recognised
// by its leading words wherever it stands, so the order of kinds in the script does not
// matter; comments are skipped, SET TERM is followed, and listing ends at the first GRANT.
// Every GRANT statement is kept whole, wherever it stands and however many lines it spans.
// Every other statement (ALTER DOMAIN, COMMENT ON, SET ..., and any after the first GRANT
// but the grants) is kept in order for the comparison of statements.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tools {

// One token of a statement, comments left out: as written, and for a word or a quoted name
// its dialect 3 form (a bare name upper-cased, a quoted one as the tokenizer formats it).
struct ScriptToken {
    QString text;
    QString name;
    bool isName = false;
    // Where its bytes lie in the statement.
    qsizetype start = 0;
    qsizetype end = 0;
};

// The tokens of one statement's UTF-8 bytes.
QList<ScriptToken> ScriptTokens(QByteArrayView statement);

enum class ScriptKind { Domains, Tables, Indices, ForeignKeys, Generators, Views, Exceptions, Procedures, Triggers, UDFs };
inline constexpr int ScriptKindCount = 10;

// What a statement of the routines' part creates: a stored procedure, a PSQL function, a
// package's header or its body. Pairs only with its own kind.
enum class ScriptRoutine { Procedure, Function, Package, PackageBody };

// One listed object.
struct ScriptObject {
    // Normalised as a dialect 3 name.
    QString name;
    // The statement's words before the name, upper-cased, one blank between them
    // ("CREATE UNIQUE DESCENDING INDEX").
    QString header;
    // Byte offsets: the statement's first word, directly after the name, and directly
    // after the terminator (the end of the script when none follows).
    qint64 start = 0;
    qint64 afterName = 0;
    qint64 end = 0;
    // Set when the terminator was found.
    bool terminated = false;
    // A routine declared first and given its body by ALTER PROCEDURE or ALTER FUNCTION later:
    // that statement.
    qint64 bodyAfterName = -1;
    qint64 bodyEnd = -1;
    // Of the routines' part: which kind of routine.
    ScriptRoutine routine = ScriptRoutine::Procedure;
};

// A statement of none of the listed kinds: where it lies, as ScriptObject says.
struct ScriptStatementSpan {
    qint64 start = 0;
    qint64 end = 0;
    bool terminated = false;
};

// A routine statement the comparison cannot pair (the body of a routine the script never
// declared, an ALTER PACKAGE), which it names without comparing it.
struct ScriptUnknownObject {
    QString kindWord;
    QString name;
};

class ScriptCatalogue {
public:
    // Scans the UTF-8 bytes; they are kept for the definition reads.
    explicit ScriptCatalogue(QByteArray script);

    const QList<ScriptObject>& objects(ScriptKind kind) const { return m_objects[size_t(kind)]; }
    QStringList names(ScriptKind kind) const;
    const QList<ScriptUnknownObject>& unknownObjects() const { return m_unknown; }
    const QList<ScriptStatementSpan>& otherStatements() const { return m_others; }
    // The GRANT statements, in script order.
    const QList<ScriptStatementSpan>& grants() const { return m_grants; }

    // The text from directly after the name to the terminator, as written (its body for a
    // procedure given one by ALTER PROCEDURE), with the terminator put as `terminator`.
    QString rest(const ScriptObject& object, QChar terminator) const;
    // The raw bytes of [from, to) as text.
    QString text(qint64 from, qint64 to) const;
    const QByteArray& bytes() const { return m_bytes; }

private:
    void scan();

    QByteArray m_bytes;
    std::array<QList<ScriptObject>, ScriptKindCount> m_objects;
    QList<ScriptUnknownObject> m_unknown;
    QList<ScriptStatementSpan> m_others;
    QList<ScriptStatementSpan> m_grants;
};

} // namespace tools
