/*
 * Turns catalogue entries for domains, tables, views, generators, exceptions and roles into SQL
 * text and hands it piece by piece to m_sink. Each section writer sets up a Section and a first
 * flag, builds the text of one object at a time and passes it through writeObject, which opens the
 * section, fires the events and feeds the sink. Column and domain texts share the same helpers for
 * type, character set and collation. Views are sorted by their dependencies, while the other
 * objects keep catalogue order. Domains have to be written before the tables whose columns name
 * them.
 */
#include "ExtractScriptWriter.h"

#include "ExtractDependencyOrder.h"
#include "ExtractNameFormat.h"
#include "ExtractSqlText.h"
#include "FieldTypeToSQL.h"

namespace model {

namespace {
const QString Eol = QStringLiteral("\r\n");

// True for a column with no domain, or with one the server generated, such as RDB$12. Such a name
// means nothing in another database, so the type must be spelled out.
bool isSystemDomain(const QString& domainName)
{
    return domainName.isEmpty() || domainName.startsWith(QLatin1String("RDB$"));
}
} // namespace

// The sink is called without a test and must be callable, whereas each event is checked before use
// and may be left empty.
ExtractScriptWriter::ExtractScriptWriter(const ExtractCatalogue& catalogue, TExtractOptions options, Sink sink,
                                         ExtractEvents events)
    : m_catalogue(catalogue), m_options(options), m_sink(std::move(sink)), m_events(std::move(events))
{
}

// Expects the name as the catalogue stores it. Passing a name that has already been formatted
// would format it a second time.
QString ExtractScriptWriter::name(const QString& storedName) const
{
    return ExtractNameFormat::format(storedName, m_catalogue.dialect);
}

bool ExtractScriptWriter::comments() const
{
    return m_options.testFlag(TExtractOption::eopIncludeComments);
}

QString ExtractScriptWriter::sectionComment(const QString& text) const
{
    return comments() ? QStringLiteral("\r\n\r\n/* %1 */\r\n\r\n").arg(text) : QString();
}

void ExtractScriptWriter::beginSection(TExtractObject kind)
{
    if (m_events.onBeforeExtractObjects)
        m_events.onBeforeExtractObjects(kind, {});
}

// writeObject opens a section by itself, but closing it is up to each writer, and only after
// something was written, so that the before and after events stay paired.
void ExtractScriptWriter::endSection(TExtractObject kind)
{
    if (m_events.onAfterExtractObjects)
        m_events.onAfterExtractObjects(kind, {});
}

// The first flag belongs to the caller and must start as true for each section. The first call
// opens the section and puts its comment in front of the text; the cleared flag then tells the
// caller that there is a section to close. The text is taken by value because it may be extended
// here.
void ExtractScriptWriter::writeObject(Section& section, bool& first, const QString& objectName, QString ddl)
{
    if (first) {
        beginSection(section.kind);
        ddl.prepend(section.comment);
        first = false;
    }
    if (m_events.onBeforeExtractMetaObject)
        m_events.onBeforeExtractMetaObject(section.kind, objectName);
    // This event fires before the sink gets the text, and for the first object the text already
    // includes the section comment.
    if (m_events.onAfterExtractMetaObject)
        m_events.onAfterExtractMetaObject(section.kind, objectName, ddl);
    m_sink(ddl);
}

QString ExtractScriptWriter::typeText(const TjxFieldInfo& field) const
{
    return FieldTypeToSQL(field.fieldType, field.subType, field.fieldLength, field.scale, field.segmentLength,
                          field.characterLength, field.precision, m_catalogue.dialect, true)
           + (field.dimensionsText.isEmpty() ? QString() : QLatin1Char(' ') + field.dimensionsText);
}

QString ExtractScriptWriter::characterSetClause(const TjxFieldInfo& field) const
{
    // Only character types and blobs of subtype 1, which hold text, can carry a character set. A
    // VARCHAR in UTF8 gives " CHARACTER SET UTF8", while an INTEGER or a binary blob gives an
    // empty string.
    const bool text = field.fieldType == FieldType::Char || field.fieldType == FieldType::VarChar
                      || field.fieldType == FieldType::CString
                      || (field.fieldType == FieldType::Blob && field.subType == 1);
    // NONE is treated like no set at all. A computed column takes its character set from its
    // expression, so it gets no clause either.
    if (!text || field.characterSetName.isEmpty() || field.characterSetName == QLatin1String("NONE")
        || !field.computedSource.isEmpty())
        return {};
    return QStringLiteral(" CHARACTER SET ") + field.characterSetName;
}

// A collation named like its character set is the set's default and needs no clause.
QString ExtractScriptWriter::collationClause(const TjxFieldInfo& field) const
{
    if (field.collationName.isEmpty() || field.collationName == QLatin1String("NONE")
        || field.collationName == field.characterSetName || !field.computedSource.isEmpty())
        return {};
    return QStringLiteral(" COLLATE ") + field.collationName;
}

// The result starts with a space because tableText appends it directly to the column name. A
// column on a user's domain is given by the domain's name alone, without type or character set,
// since the domain defines both.
QString ExtractScriptWriter::columnDefinition(const ExtractColumn& column) const
{
    const TjxFieldInfo& field = column.field;
    QString text;
    if (!isSystemDomain(field.domainName))
        text += QLatin1Char(' ') + name(field.domainName);
    else if (!field.computedSource.isEmpty())
        return QStringLiteral(" COMPUTED BY ") + field.computedSource;
    else
        text += QLatin1Char(' ') + typeText(field) + characterSetClause(field);
    // The default must precede NOT NULL in a column definition. Its source is inserted as stored,
    // including its DEFAULT keyword.
    if (!field.defaultSource.isEmpty())
        text += QLatin1Char(' ') + field.defaultSource;
    if (field.notNull)
        text += QStringLiteral(" NOT NULL");
    return text + collationClause(field);
}

// The parts follow the order the server's syntax expects: type and character set, default, NOT
// NULL, check, collation. The check source is copied as it is and must include the word CHECK.
QString ExtractScriptWriter::domainText(const ExtractDomain& domain) const
{
    const TjxFieldInfo& field = domain.field;
    QString text = QStringLiteral("CREATE DOMAIN ") + name(domain.name) + QStringLiteral(" AS ") + typeText(field)
                   + characterSetClause(field);
    if (!field.defaultSource.isEmpty())
        text += Eol + field.defaultSource;
    if (field.notNull)
        text += Eol + QStringLiteral("NOT NULL");
    if (!domain.validationSource.isEmpty())
        text += Eol + domain.validationSource;
    const QString collation = collationClause(field);
    if (!collation.isEmpty())
        text += Eol + collation.mid(1);
    return text + QLatin1Char(';') + Eol + Eol;
}

void ExtractScriptWriter::writeDomains()
{
    Section section{TExtractObject::Domains, sectionComment(QStringLiteral("Domains definitions"))};
    bool first = true;
    for (const ExtractDomain& domain : m_catalogue.domains)
        writeObject(section, first, domain.name, domainText(domain));
    if (!first)
        endSection(section.kind);
}

QString ExtractScriptWriter::tableText(const ExtractRelation& table) const
{
    // Types 4 and 5 are the global temporary tables: 4 keeps its rows after a commit and 5 deletes
    // them. Lower values give a plain CREATE TABLE without an ON COMMIT clause.
    QString text = table.relationType >= 4 ? QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ")
                                           : QStringLiteral("CREATE TABLE ");
    text += name(table.name);
    if (!table.externalFile.isEmpty())
        text += QStringLiteral(" EXTERNAL ") + ExtractSqlText::quoted(table.externalFile);
    text += QStringLiteral(" (");
    QStringList columns;
    // Keys and checks are not part of this text; they come later as ALTER TABLE statements, so
    // tables can be created in any order even when their foreign keys refer to each other.
    for (const ExtractColumn& column : table.columns)
        columns << Eol + QStringLiteral("    ") + name(column.name) + columnDefinition(column);
    text += columns.join(QLatin1Char(',')) + QLatin1Char(')');
    if (table.relationType == 4)
        text += QStringLiteral(" ON COMMIT PRESERVE ROWS");
    else if (table.relationType == 5)
        text += QStringLiteral(" ON COMMIT DELETE ROWS");
    return text + QLatin1Char(';') + Eol + Eol;
}

void ExtractScriptWriter::writeTables()
{
    Section section{TExtractObject::Tables, sectionComment(QStringLiteral("Tables definitions"))};
    bool first = true;
    for (const ExtractRelation& table : m_catalogue.tables)
        writeObject(section, first, table.name, tableText(table));
    if (!first)
        endSection(section.kind);
}

// The column names are listed explicitly, because an expression in the view's query may have no
// name of its own and the stored names must be kept.
QString ExtractScriptWriter::viewText(const ExtractRelation& view) const
{
    const bool bodyOnly = m_options.testFlag(TExtractOption::eopBodyOnly);
    QString text;
    if (comments())
        text += Eol + QStringLiteral("/* View: ") + name(view.name) + QStringLiteral(" */") + Eol;
    if (bodyOnly)
        return text + view.viewSource;
    QStringList columns;
    for (const ExtractColumn& column : view.columns)
        columns << QStringLiteral("    ") + name(column.name);
    text += QStringLiteral("CREATE VIEW ") + name(view.name) + QStringLiteral(" (") + Eol
            + columns.join(QLatin1Char(',') + Eol) + QLatin1Char(')') + Eol + QStringLiteral("AS") + Eol;
    return text + view.viewSource + QLatin1Char(';') + Eol + Eol + Eol;
}

void ExtractScriptWriter::writeViews()
{
    // Because of this early return the section below has at least one view, which is why
    // endSection is called there without testing first.
    if (m_catalogue.views.empty())
        return;
    QStringList names;
    QHash<QString, const ExtractRelation*> byName;
    for (const ExtractRelation& view : m_catalogue.views) {
        names << view.name;
        byName.insert(view.name, &view);
    }
    const bool bodyOnly = m_options.testFlag(TExtractOption::eopBodyOnly);
    Section section{TExtractObject::Views, bodyOnly ? QString() : sectionComment(QStringLiteral("Views definition"))};
    bool first = true;
    // A view that reads another must be created after it, so the names are sorted by
    // viewDependencies. They stay in stored form for that lookup and are formatted only in
    // viewText. Each name returned has to be one from names, since the pointer found is
    // dereferenced.
    for (const QString& viewName : ExtractDependencyOrder::sorted(names, m_catalogue.viewDependencies))
        writeObject(section, first, viewName, viewText(*byName.value(viewName)));
    endSection(section.kind);
}

void ExtractScriptWriter::writeGenerators()
{
    Section section{TExtractObject::Generators, sectionComment(QStringLiteral("Generators definitions"))};
    bool first = true;
    for (const ExtractNamedObject& generator : m_catalogue.generators)
        writeObject(section, first, generator.name, QStringLiteral("CREATE SEQUENCE ") + name(generator.name) + QLatin1Char(';') + Eol);
    if (first)
        return;
    // The values follow once all sequences exist, as one block that goes straight to the sink
    // without object events but still inside the section. A generator GEN_A with value 41 gives
    // "ALTER SEQUENCE GEN_A RESTART WITH 41;".
    if (m_options.testFlag(TExtractOption::eopSetGenerators)) {
        QString values = Eol;
        for (const ExtractNamedObject& generator : m_catalogue.generators)
            values += QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2;").arg(name(generator.name)).arg(generator.value) + Eol;
        m_sink(values);
    }
    endSection(section.kind);
}

// The message is free text and is written as a quoted literal, unlike the exception's name, which
// is formatted as an identifier.
void ExtractScriptWriter::writeExceptions()
{
    Section section{TExtractObject::Exceptions, sectionComment(QStringLiteral("Exceptions definitions"))};
    bool first = true;
    for (const ExtractNamedObject& exception : m_catalogue.exceptions)
        writeObject(section, first, exception.name,
                    QStringLiteral("CREATE EXCEPTION ") + name(exception.name) + QLatin1Char(' ')
                        + ExtractSqlText::quoted(exception.text) + QLatin1Char(';') + Eol + Eol);
    if (!first)
        endSection(section.kind);
}

// Only the roles themselves are created here; the text contains no grants.
void ExtractScriptWriter::writeRoles()
{
    Section section{TExtractObject::Roles, sectionComment(QStringLiteral("Roles definition"))};
    bool first = true;
    for (const ExtractNamedObject& role : m_catalogue.roles)
        writeObject(section, first, role.name, QStringLiteral("CREATE ROLE ") + name(role.name) + QLatin1Char(';') + Eol);
    if (!first)
        endSection(section.kind);
}

} // namespace model
