// Descriptions (COMMENT ON), privileges and the drop script.
#include "ExtractDependencyOrder.h"
#include "ExtractScriptWriter.h"
#include "ObjectKindInfo.h"
#include "SqlTextRule.h"

#include <QMap>
#include <algorithm>

namespace model {

namespace {
const QString Eol = QStringLiteral("\r\n");

// The COMMENT ON word of a stored routine: a PSQL function or a procedure.
QString routineWord(bool function)
{
    return objectKindInfo(function ? ObjectKind::PsqlFunction : ObjectKind::Procedure).commentWord;
}
} // namespace

// first belongs to the caller and is shared by a run of calls: the first description that is not
// empty writes the heading and clears the flag. A group without descriptions therefore gets no
// heading.
void ExtractScriptWriter::writeDescription(bool& first, const QString& caption, const QString& target,
                                           const QString& text)
{
    // A description of blanks only is still the user's; an empty one is none.
    if (text.isEmpty())
        return;
    if (first) {
        m_sink(sectionComment(caption + QStringLiteral(" descriptions")));
        first = false;
    }
    m_sink(QStringLiteral("COMMENT ON ") + target + QStringLiteral(" IS ") + quoteLiteral(text)
           + QLatin1Char(';') + Eol);
}

void ExtractScriptWriter::writeObjectDescriptions()
{
    // Writes the descriptions of one kind under one heading. The flag starts anew in each call,
    // and ObjectKindInfo supplies both the caption and the word after COMMENT ON; nameOf and
    // descriptionOf read the fields, as not every type keeps its name in the same place.
    auto section = [this](ObjectKind kind, const auto& objects, auto nameOf, auto descriptionOf) {
        const ObjectKindInfo& info = objectKindInfo(kind);
        bool first = true;
        for (const auto& object : objects)
            writeDescription(first, info.plural, info.commentWord + QLatin1Char(' ') + name(nameOf(object)),
                             descriptionOf(object));
    };
    auto byName = [](const auto& object) { return object.name; };
    auto described = [](const auto& object) { return object.description; };
    using K = ObjectKind;
    // This flag plays the part of first for a group of one. The target is the comment word alone,
    // because the statement takes no database name.
    bool database = true;
    const ObjectKindInfo& databaseInfo = objectKindInfo(K::Database);
    writeDescription(database, databaseInfo.singular, databaseInfo.commentWord, m_catalogue.description);
    section(K::Collation, m_catalogue.collations, byName, described);
    section(K::Domain, m_catalogue.domains, byName, described);
    section(K::Table, m_catalogue.tables, byName, described);
    section(K::View, m_catalogue.views, byName, described);
    section(K::Package, m_catalogue.packages, byName, described);
    // A packaged routine is addressed through its package, as in PROCEDURE PKG.RUN, so it cannot
    // go through section, which writes a single name.
    bool packaged = true;
    for (const ExtractPackagedDescription& routine : m_catalogue.packagedDescriptions)
        writeDescription(packaged, QStringLiteral("Packaged routines"),
                         routineWord(routine.function) + QLatin1Char(' ') + name(routine.package) + QLatin1Char('.')
                             + name(routine.name),
                         routine.text);
    // Procedures and functions share one list and one heading, but the comment word changes from
    // routine to routine, which section cannot do.
    bool first = true;
    for (const ExtractRoutine& routine : m_catalogue.routines)
        writeDescription(first, objectKindInfo(K::Procedure).plural,
                         routineWord(routine.function) + QLatin1Char(' ') + name(routine.name), routine.description);
    section(K::Trigger, m_catalogue.triggers, byName, described);
    section(K::Exception, m_catalogue.exceptions, byName, described);
    section(K::ExternalFunction, m_catalogue.externalFunctions,
            [](const ExtractExternalFunction& function) { return function.info.name; }, described);
    section(K::Generator, m_catalogue.generators, byName, described);
    section(K::Role, m_catalogue.roles, byName, described);
    section(K::Index, m_catalogue.indices, byName, described);
}

void ExtractScriptWriter::writeMemberDescriptions()
{
    // One flag spans tables and views, so the Fields heading appears once, before the first
    // described column of either.
    bool first = true;
    for (const auto* relations : {&m_catalogue.tables, &m_catalogue.views}) {
        for (const ExtractRelation& relation : *relations)
            for (const ExtractColumn& column : relation.columns)
                writeDescription(first, QStringLiteral("Fields"),
                                 QStringLiteral("COLUMN ") + name(relation.name) + QLatin1Char('.') + name(column.name),
                                 column.description);
    }
    // The flag is set again so that parameters get a heading of their own even after column
    // descriptions were written.
    first = true;
    for (const ExtractRoutine& routine : m_catalogue.routines) {
        const QString word = routine.function ? QStringLiteral("FUNCTION PARAMETER ") : QStringLiteral("PROCEDURE PARAMETER ");
        // Entries without a name are passed over, since the statement needs a parameter name to
        // address; this leaves out the return value of a function.
        for (const auto* parameters : {&routine.inputs, &routine.outputs})
            for (const ExtractColumn& parameter : *parameters)
                if (!parameter.name.isEmpty())
                    writeDescription(first, QStringLiteral("Parameters"),
                                     word + name(routine.name) + QLatin1Char('.') + name(parameter.name),
                                     parameter.description);
    }
}

void ExtractScriptWriter::writeDescriptions()
{
    // Object, column and parameter descriptions run inside this one section, which is opened
    // whether or not a description exists.
    beginSection(TExtractObject::ColumnDescriptions);
    writeObjectDescriptions();
    writeMemberDescriptions();
    endSection(TExtractObject::ColumnDescriptions);
}

namespace {

// The object word of a DDL right: CREATE TABLE, ALTER ANY VIEW and so on.
QString ddlObjectWord(const QString& objectName)
{
    // The keys are the names under which the server stores rights on a whole kind of object. A
    // name without an entry gives an empty string, for which writeDdlGrant writes nothing.
    static const QHash<QString, QString> words = {
        {QStringLiteral("SQL$TABLES"), QStringLiteral("TABLE")},
        {QStringLiteral("SQL$VIEWS"), QStringLiteral("VIEW")},
        {QStringLiteral("SQL$PROCEDURES"), QStringLiteral("PROCEDURE")},
        {QStringLiteral("SQL$FUNCTIONS"), QStringLiteral("FUNCTION")},
        {QStringLiteral("SQL$PACKAGES"), QStringLiteral("PACKAGE")},
        {QStringLiteral("SQL$GENERATORS"), QStringLiteral("SEQUENCE")},
        {QStringLiteral("SQL$DOMAINS"), QStringLiteral("DOMAIN")},
        {QStringLiteral("SQL$EXCEPTIONS"), QStringLiteral("EXCEPTION")},
        {QStringLiteral("SQL$ROLES"), QStringLiteral("ROLE")},
        {QStringLiteral("SQL$CHARSETS"), QStringLiteral("CHARACTER SET")},
        {QStringLiteral("SQL$COLLATIONS"), QStringLiteral("COLLATION")},
        {QStringLiteral("SQL$FILTERS"), QStringLiteral("FILTER")}};
    return words.value(objectName);
}

// C is CREATE, L is ALTER ANY and O is DROP ANY, as writeDdlGrant spells them. These rights
// concern a kind of object and not a single one, so writeGrants keeps them apart from the others.
bool isDdlRight(QChar privilege)
{
    return privilege == QLatin1Char('C') || privilege == QLatin1Char('L') || privilege == QLatin1Char('O');
}

} // namespace

// GRANTED BY when someone other than the object's owner gave the right.
QString ExtractScriptWriter::grantorClause(const ExtractGrant& grant) const
{
    // No clause is written when the grantor is empty, the owner is not known, or the two are the
    // same. With owner ANN and grantor BOB the result is GRANTED BY BOB.
    const auto owner = m_catalogue.owners.constFind(grant.objectName);
    if (grant.grantor.isEmpty() || owner == m_catalogue.owners.cend() || *owner == grant.grantor)
        return {};
    return QStringLiteral(" GRANTED BY ") + name(grant.grantor);
}

// CREATE, ALTER ANY and DROP ANY rights on a kind of object.
void ExtractScriptWriter::writeDdlGrant(const ExtractGrant& grant)
{
    const QString word = ddlObjectWord(grant.objectName);
    if (word.isEmpty())
        return;
    // What is neither C nor L becomes DROP ANY, so the caller must pass only rows that isDdlRight
    // accepts. A C row on SQL$TABLES for role R gives GRANT CREATE TABLE TO ROLE R.
    const QString right = grant.privilege == QLatin1Char('C')   ? QStringLiteral("CREATE ")
                          : grant.privilege == QLatin1Char('L') ? QStringLiteral("ALTER ANY ")
                                                                : QStringLiteral("DROP ANY ");
    m_sink(QStringLiteral("GRANT ") + right + word + QStringLiteral(" TO ") + granteeKeyword(grant.granteeType)
           + name(grant.grantee) + (grant.grantOption ? QStringLiteral(" WITH GRANT OPTION") : QString())
           + QLatin1Char(';') + Eol);
}

// One grantee's rows, all on one object: one statement for the rights held with grant option
// and one for the rest, so the option is never extended to a right granted without it.
void ExtractScriptWriter::writeGranteeGrants(const std::vector<const ExtractGrant*>& rows)
{
    // rows must not be empty. Grantee, object and grantor are part of the group key in
    // writeGrants, so the first row speaks for the whole group, in the GRANTED BY clause too.
    const ExtractGrant& head = *rows.front();
    // PUBLIC is a keyword that stands for everyone; it bypasses name, which could quote it and
    // turn it into an ordinary user name.
    const QString grantee = granteeKeyword(head.granteeType)
                            + (head.granteeType == 8 && head.grantee == QLatin1String("PUBLIC") ? head.grantee
                                                                                                : name(head.grantee));
    // SELECT held without the option and UPDATE held with it give two statements, the second
    // ending in WITH GRANT OPTION.
    for (const bool option : {false, true}) {
        QStringList words;
        for (const auto& [letter, word] : privilegeWords()) {
            // A row without a field name grants the right on the whole object and makes the column
            // list needless. UPDATE rows for PRICE and NAME give UPDATE (NAME, PRICE); one more
            // row without a field gives plain UPDATE.
            bool whole = false;
            QStringList columns;
            for (const ExtractGrant* row : rows) {
                if (row->privilege != letter || row->grantOption != option)
                    continue;
                if (row->fieldName.isEmpty())
                    whole = true;
                else if (!columns.contains(name(row->fieldName)))
                    columns << name(row->fieldName);
            }
            // Sorted columns keep the statement the same whatever order the rows come in.
            columns.sort();
            if (whole)
                words << QString::fromLatin1(word);
            else if (!columns.isEmpty())
                words << QString::fromLatin1(word) + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // A group often holds rights with one setting of the option only; the other pass then has
        // no words and must not write a statement.
        if (words.isEmpty())
            continue;
        m_sink(QStringLiteral("GRANT ") + words.join(QStringLiteral(", ")) + QStringLiteral(" ON ")
               + objectKeyword(head.objectType) + name(head.objectName) + QStringLiteral(" TO ") + grantee
               + (option ? QStringLiteral(" WITH GRANT OPTION") : QString()) + grantorClause(head) + QLatin1Char(';')
               + Eol);
    }
}

void ExtractScriptWriter::writeGrants()
{
    // Grantee, then object: rows of one grantee on one object form one group.
    QMap<std::tuple<int, QString, int, QString, QString, bool>, std::vector<const ExtractGrant*>> groups;
    // DDL rights are exempt from the skip below: they do not come with owning an object, so a user
    // who is both grantee and grantor still gets them written.
    for (const ExtractGrant& grant : m_catalogue.grants) {
        // The owner's own rights come with the object and are not granted again.
        if (grant.granteeType == 8 && grant.grantee == grant.grantor && !isDdlRight(grant.privilege))
            continue;
        // The grantor is part of the key because a statement can carry one GRANTED BY. The DDL
        // flag is part of it because the first row decides below how its group is written. The map
        // sorts by this key, which fixes the order of the statements, and the pointers stay valid
        // as long as the catalogue's grants are not changed.
        groups[{grant.granteeType, grant.grantee, grant.objectType, grant.objectName, grant.grantor,
                isDdlRight(grant.privilege)}]
            .push_back(&grant);
    }
    // If the skip removed every row, neither the heading nor the section's events appear.
    if (groups.isEmpty())
        return;
    beginSection(TExtractObject::Privileges);
    m_sink(sectionComment(QStringLiteral("Privileges")));
    for (const auto& rows : std::as_const(groups)) {
        const ExtractGrant& head = *rows.front();
        if (isDdlRight(head.privilege)) {
            // Each DDL right becomes its own statement, since the words for the right and the kind
            // of object form one phrase.
            for (const ExtractGrant* row : rows)
                writeDdlGrant(*row);
            continue;
        }
        // Membership has no ON clause: the role stands where the privileges would. Several rows
        // for the same role and grantee become one statement, with the admin option if any of them
        // has it.
        if (head.privilege == QLatin1Char('M')) {
            const bool admin = std::any_of(rows.begin(), rows.end(), [](const ExtractGrant* row) { return row->grantOption; });
            m_sink(QStringLiteral("GRANT ") + name(head.objectName) + QStringLiteral(" TO ") + granteeKeyword(head.granteeType)
                   + name(head.grantee) + (admin ? QStringLiteral(" WITH ADMIN OPTION") : QString()) + QLatin1Char(';') + Eol);
            continue;
        }
        writeGranteeGrants(rows);
    }
    endSection(TExtractObject::Privileges);
}

void ExtractScriptWriter::writeDrops(TExtractObject kind, const QString& caption, const Drops& drops)
{
    // An empty list leaves no trace: no caption, no blank line and no section events.
    if (drops.empty())
        return;
    beginSection(kind);
    m_sink(sectionComment(caption));
    for (const auto& [objectName, statement] : drops) {
        // The events get the plain name, while the statement already holds the name as formatted
        // for SQL. The handlers are optional, and calling an empty std::function would throw,
        // hence the tests.
        if (m_events.onBeforeExtractMetaObject)
            m_events.onBeforeExtractMetaObject(kind, objectName);
        QString text = statement + QLatin1Char(';') + Eol;
        m_sink(text);
        if (m_events.onAfterExtractMetaObject)
            m_events.onAfterExtractMetaObject(kind, objectName, text);
    }
    m_sink(Eol);
    endSection(kind);
}

void ExtractScriptWriter::writeIdentityRestarts()
{
    // Collected first, so that the heading is written only if there is at least one restart.
    QString text;
    for (const ExtractRelation& table : m_catalogue.tables)
        for (const ExtractColumn& column : table.columns)
            if (column.identity && column.identityValue)
                text += QStringLiteral("ALTER TABLE ") + name(table.name) + QStringLiteral(" ALTER ") + name(column.name)
                        + QStringLiteral(" RESTART WITH ") + QString::number(*column.identityValue) + QLatin1Char(';')
                        + Eol;
    if (!text.isEmpty())
        m_sink(sectionComment(QStringLiteral("Identity values")) + text);
}

} // namespace model
