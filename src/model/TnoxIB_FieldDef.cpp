/*
 * Compares two sets of field values, the loaded and the current one, and turns their differences
 * into DDL steps in a TCompileSequence. The setters here change the current set alone, so the
 * loaded set must hold what the server stores before a Compile method runs. Each Compile method
 * begins by clearing the sequence it is given, so the results of two of them need separate
 * sequences. Types are compared and written through the same formatter, which keeps both in step.
 */
#include "TnoxIB_FieldDef.h"

#include "FieldTypeList.h"
#include "SqlTextRule.h"
#include "SqlTypeText.h"

namespace model {

namespace {
// Joins the lines of a statement and also cuts descriptions into lines, so a description with bare
// line feeds stays one line.
const QString CRLF = QStringLiteral("\r\n");

// The user domain a column is based on; empty for a column with its own system domain.
QString userDomainOf(const FieldValues& v)
{
    // Firebird names the domains it creates for columns RDB$ plus a number. RDB$12 gives an empty
    // text here, while D_PRICE comes back as it is, so two system domains compare equal and only
    // typeChanged can tell their types apart.
    return v.sourceName.startsWith(QLatin1String("RDB$")) ? QString() : v.sourceName;
}

bool hasCharset(qint32 fieldType)
{
    const auto type = ServerType(fieldType);
    // A BLOB counts whatever its sub type, so one without a character set must carry charsetId -1
    // to get no clause.
    return type == ServerType::Char || type == ServerType::VarChar || type == ServerType::Blob;
}

QString typeText(const FieldValues& v, int sqlDialect)
{
    const ColumnType type{.type = ServerType(v.fieldType), .subType = v.subType, .byteLength = v.length,
                          .characterLength = v.characterLength, .precision = v.precision, .scale = v.scale,
                          .segmentSize = v.segmentLength};
    return SqlTypeText(type, {.dialect = sqlDialect});
}
// Domain and column changes have no adder of their own: they go in as prepared steps.
void addPrepared(TCompileSequence& sequence, TCompileStatementKind kind, const QString& name, quint8 objectType,
                 const QString& text)
{
    TCompileStatement step;
    step.Kind = kind;
    step.ObjectName = name;
    step.ObjectType = objectType;
    step.SQLText = text;
    sequence.AddStatement(step);
}
} // namespace

TnoxIB_FieldDef::TnoxIB_FieldDef(FieldDefDatabase database) : m_database(std::move(database)) {}

void TnoxIB_FieldDef::SetTypeValues(qint32 fieldType, qint32 length, qint32 scale, qint32 precision, qint32 subType,
                                    qint32 segmentLength, qint32 charsetId, qint32 collationId, bool notNull)
{
    m_current.fieldType = fieldType;
    m_current.length = length;
    m_current.scale = scale;
    m_current.precision = precision;
    m_current.subType = subType;
    m_current.segmentLength = segmentLength;
    m_current.charsetId = charsetId;
    m_current.collationId = collationId;
    m_current.notNull = notNull;
}

// Works from a list code to type values. Arguments the chosen type has no use for are ignored:
// code 2 sets a 4-byte integer whatever precision or character set is passed.
void TnoxIB_FieldDef::SetTypeFromList(int code, qint32 characterLength, qint32 precision, qint32 scale,
                                      qint32 subType, qint32 segmentLength, qint32 charsetId, qint32 collationId,
                                      bool notNull)
{
    // Resets the attributes these types lack to -1, so a character set left from an earlier
    // VARCHAR choice yields no clause.
    auto simple = [&](ServerType type, qint32 length) {
        SetTypeValues(qint32(type), length, 0, 0, -1, -1, -1, -1, notNull);
    };
    auto text = [&](ServerType type) {
        SetTypeValues(qint32(type), characterLength, 0, 0, -1, -1, charsetId, collationId, notNull);
        // SetTypeValues does not touch the character length, so it is set separately.
        m_current.characterLength = characterLength;
    };
    switch (code) {
    case 1: simple(ServerType::SmallInt, 2); break;
    case 2: simple(ServerType::Integer, 4); break;
    case 3: simple(ServerType::Float, 4); break;
    case 4: simple(ServerType::Date, 4); break;
    case 5: simple(ServerType::Time, 4); break;
    case 6: text(ServerType::Char); break;
    case 7: simple(ServerType::Double, 8); break;
    case 8: simple(ServerType::Timestamp, 8); break;
    case 9: text(ServerType::VarChar); break;
    case 14: simple(ServerType::BigInt, 8); break;
    case 15: simple(ServerType::Boolean, 1); break;
    case 10:
        SetTypeValues(qint32(ServerType::Blob), 8, 0, 0, subType, segmentLength, charsetId, collationId, notNull);
        break;
    case 11:
    case 12: {
        // NUMERIC and DECIMAL are told apart by the sub type; above 9 digits dialect 3 keeps a 64-bit integer.
        const qint32 numericSubType = code == 12 ? 2 : 1;
        // Precision 9 gives a 4-byte integer; precision 15 gives a 64-bit integer in dialect 3 and
        // a double in dialect 1, both 8 bytes long.
        const ServerType storage = precision <= 9                  ? ServerType::Integer
                                   : m_database.sqlDialect >= 3 ? ServerType::BigInt
                                                                : ServerType::Double;
        SetTypeValues(qint32(storage), storage == ServerType::Integer ? 4 : 8, scale, precision, numericSubType, -1,
                      -1, -1, notNull);
        break;
    }
    // An unknown code keeps the current type and takes over only the NOT NULL flag.
    default: m_current.notNull = notNull; break;
    }
}

int TnoxIB_FieldDef::GetTypeListCode() const
{
    return FieldTypeToListCode(m_current.fieldType, m_current.scale, m_current.subType);
}

QString TnoxIB_FieldDef::GetTypeText() const
{
    return typeText(m_current, m_database.sqlDialect);
}

void TnoxIB_FieldDef::SetName(const QString& name)
{
    if (name != m_current.name && m_database.caseSensitiveNames)
        m_current.name = name;
}

ClauseOptions TnoxIB_FieldDef::clauseOptions() const
{
    return {.names = ServerNameOptions(m_database.sqlDialect)};
}

QString TnoxIB_FieldDef::charsetClause() const
{
    // The name lookup is optional: where the database description has none, the type is written
    // without a character set.
    if (m_current.charsetId == -1 || !hasCharset(m_current.fieldType) || !m_database.charsetName)
        return {};
    return CharacterSetClause(Identifier(m_database.charsetName(m_current.charsetId)), clauseOptions());
}

// Firebird 3 has no DDL that changes only a collation; the clause is written only when the
// collation changed, so such a change fails visibly instead of passing unnoticed.
QString TnoxIB_FieldDef::collateClause() const
{
    // Collation ids are numbered within each character set, so the name lookup needs both ids, and
    // no clause is written while either is -1.
    if (m_current.collationId == m_loaded.collationId || m_current.collationId == -1 || m_current.charsetId == -1
        || !m_database.collationName)
        return {};
    ClauseOptions options = clauseOptions();
    options.start = ClauseOptions::Start::NewLine;
    return CollationClause(Identifier(m_database.collationName(m_current.collationId, m_current.charsetId)), options);
}

// Compares the rendered types, not the raw fields: values that print as the same SQL type count as
// unchanged. The character set and collation are written by separate clauses, so their ids are
// compared as well.
bool TnoxIB_FieldDef::typeChanged() const
{
    const int dialect = m_database.sqlDialect;
    return typeText(m_current, dialect) != typeText(m_loaded, dialect) || m_current.charsetId != m_loaded.charsetId
           || m_current.collationId != m_loaded.collationId;
}

// Writes the type, NOT NULL, default, check and description steps in that order, each only when
// its value differs. The domain is addressed by the current sourceName, not by name, and no rename
// is written, so it must exist on the server under that name.
void TnoxIB_FieldDef::CompileDomainChanges(TCompileSequence& sequence) const
{
    sequence.ClearStatements();
    const QString domain = fn(m_current.sourceName);
    auto addDomainStep = [&](const QString& text) {
        addPrepared(sequence, TCompileStatementKind::DomainChange, m_current.sourceName, 0, text);
    };
    if (typeChanged())
        addDomainStep(QStringLiteral("ALTER DOMAIN ") + domain + QStringLiteral(" TYPE ") + GetTypeText()
                      + charsetClause() + collateClause());
    if (m_current.notNull != m_loaded.notNull)
        addDomainStep(QStringLiteral("ALTER DOMAIN ") + domain
                      + (m_current.notNull ? QStringLiteral(" SET NOT NULL") : QStringLiteral(" DROP NOT NULL")));
    if (m_current.defaultValue != m_loaded.defaultValue) {
        // A default changed from 0 to 1 gives a drop and then a set; from empty to 1 only the set;
        // from 0 to empty only the drop.
        if (!m_loaded.defaultValue.isEmpty())
            sequence.AddDropDomainDefault(m_current.sourceName);
        if (!m_current.defaultValue.isEmpty())
            sequence.AddDomainDefault(m_current.sourceName, m_current.defaultValue);
    }
    if (m_current.check != m_loaded.check) {
        // A Firebird domain holds at most one CHECK, so the old one has to go before the new one
        // is added.
        if (!m_loaded.check.isEmpty())
            sequence.AddDropDomainCheck(m_current.sourceName);
        if (!m_current.check.isEmpty())
            sequence.AddDomainCheck(m_current.sourceName, m_current.check);
    }
    if (m_current.description != m_loaded.description)
        sequence.AddDescription(m_current.sourceName, ObjectKind::Domain, m_current.description.split(CRLF));
}

// Addresses the column by its edited name, so a rename step has to run before any step built on
// this head.
QString TnoxIB_FieldDef::columnHead() const
{
    return QStringLiteral("ALTER TABLE ") + fn(m_tableName) + CRLF + QStringLiteral("ALTER COLUMN ")
           + fn(m_current.name) + CRLF;
}

void TnoxIB_FieldDef::addColumnStep(TCompileSequence& sequence, const QString& text) const
{
    addPrepared(sequence, TCompileStatementKind::ColumnChange, m_current.name, 10, text);
}

void TnoxIB_FieldDef::addNotNullStep(TCompileSequence& sequence) const
{
    if (m_current.notNull != m_loaded.notNull)
        addColumnStep(sequence, columnHead()
                                    + (m_current.notNull ? QStringLiteral("SET NOT NULL") : QStringLiteral("DROP NOT NULL")));
}

void TnoxIB_FieldDef::addColumnDescription(TCompileSequence& sequence) const
{
    if (m_current.description != m_loaded.description)
        sequence.AddColumnDescription(m_tableName, m_current.name, m_current.description.split(CRLF));
}

// Looks at the source domain first: a new one gives a TYPE step with the user domain's name, or
// with the spelled-out type when there is no user domain. A collation change is considered only
// while the source is unchanged. Other edited type values are compared in CompileColumnTypeChange,
// not here, and no rename is written.
void TnoxIB_FieldDef::CompileColumnChanges(TCompileSequence& sequence) const
{
    sequence.ClearStatements();
    const bool userDomain = !m_current.sourceName.isEmpty() && !m_current.sourceName.startsWith(QLatin1String("RDB$"));
    if (m_current.sourceName != m_loaded.sourceName)
        addColumnStep(sequence, columnHead() + QStringLiteral("TYPE ")
                                    + (userDomain ? fn(m_current.sourceName) : GetTypeText() + charsetClause()));
    else if (m_current.collationId != m_loaded.collationId && m_current.collationId != -1)
        addColumnStep(sequence, columnHead() + QStringLiteral("TYPE ") + GetTypeText() + charsetClause()
                                    + collateClause());
    addNotNullStep(sequence);
    addColumnDescription(sequence);
}

void TnoxIB_FieldDef::CompileColumnTypeChange(TCompileSequence& sequence) const
{
    sequence.ClearStatements();
    // This must stay the first step: it finds the column by its loaded name, while the steps below
    // use the new one.
    if (m_current.name != m_loaded.name && m_database.caseSensitiveNames)
        sequence.AddRenameColumn(m_tableName, m_loaded.name, m_current.name);
    QString type;
    // A user domain is written by name alone, since it brings its own dimensions and character
    // set; otherwise the array bounds follow the type directly and the character set comes after
    // them.
    if (!m_current.sourceName.isEmpty() && !m_current.sourceName.startsWith(QLatin1String("RDB$")))
        type = fn(m_current.sourceName) + QLatin1Char(' ');
    else
        type = GetTypeText() + m_dimensions.GetText() + charsetClause();
    // An unchanged type is not written again: a computed column takes no TYPE, and a rename
    // alone must not depend on the type being writable. A computed column's new expression
    // is altered in place, so its position, description and privileges stay.
    const QString computed = m_current.computedSource.trimmed();
    // This branch needs an expression both before and after the edit. Outer blanks are trimmed on
    // both sides, so changing them alone writes no COMPUTED BY step, while a difference inside the
    // expression does.
    if (!m_loaded.computedSource.isEmpty() && !computed.isEmpty() && computed != m_loaded.computedSource.trimmed())
        addColumnStep(sequence, columnHead() + QStringLiteral("COMPUTED BY ") + parenthesizedOnce(computed));
    else if (userDomainOf(m_current) != userDomainOf(m_loaded) || typeChanged())
        addColumnStep(sequence, columnHead() + QStringLiteral("TYPE ") + CRLF + type + collateClause());
    addNotNullStep(sequence);
    addColumnDescription(sequence);
}

} // namespace model
