/*
 * Collects the description, privileges and dependents of an object from the RDB$ system tables
 * into one RenameKeeping, which the other functions here then only read. ReadRenameKeeping has to
 * run while the old object still exists, because its rows are found by the old name.
 * RenameQuestion turns the result into text for the user, and AddRenameKeepingSteps turns it into
 * steps appended to a compile sequence. The code here runs nothing but selects itself.
 */
#include "RenameKeeping.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"

namespace editors {

namespace {

// Compared with RDB$USER_TYPE next to the name, so that a trigger or procedure that shares its
// name with a user is not taken for that user.
constexpr int UserType = 8;

// The catalogue table and name column that hold a kind's description; packaged routines share
// their tables with standalone ones.
struct DescriptionSource {
    QString table;
    QString key;
    // When set, the name alone could also match a routine inside a package, so ReadDescription
    // adds a condition on RDB$PACKAGE_NAME.
    bool packaged = false;
};

std::optional<DescriptionSource> descriptionSource(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    // The kinds without a source are listed by name instead of under a default, so a compiler that
    // warns about unhandled enumerators points here when a kind is added.
    switch (kind) {
    case K::Trigger: return DescriptionSource{QStringLiteral("RDB$TRIGGERS"), QStringLiteral("RDB$TRIGGER_NAME")};
    case K::Exception: return DescriptionSource{QStringLiteral("RDB$EXCEPTIONS"), QStringLiteral("RDB$EXCEPTION_NAME")};
    case K::Generator: return DescriptionSource{QStringLiteral("RDB$GENERATORS"), QStringLiteral("RDB$GENERATOR_NAME")};
    case K::Domain: return DescriptionSource{QStringLiteral("RDB$FIELDS"), QStringLiteral("RDB$FIELD_NAME")};
    case K::Table:
    case K::View: return DescriptionSource{QStringLiteral("RDB$RELATIONS"), QStringLiteral("RDB$RELATION_NAME")};
    case K::Procedure:
        return DescriptionSource{QStringLiteral("RDB$PROCEDURES"), QStringLiteral("RDB$PROCEDURE_NAME"), true};
    case K::ExternalFunction:
    case K::PsqlFunction:
        return DescriptionSource{QStringLiteral("RDB$FUNCTIONS"), QStringLiteral("RDB$FUNCTION_NAME"), true};
    case K::Role: return DescriptionSource{QStringLiteral("RDB$ROLES"), QStringLiteral("RDB$ROLE_NAME")};
    case K::Index: return DescriptionSource{QStringLiteral("RDB$INDICES"), QStringLiteral("RDB$INDEX_NAME")};
    case K::None:
    case K::Database:
    case K::Package:
    case K::PackageBody:
    case K::Column:
    case K::Parameter:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return std::nullopt;
    }
    return std::nullopt;
}

// The kinds whose rename is a drop and a create.
bool renamedByRecreate(model::ObjectKind kind)
{
    // ReadRenameKeeping reads nothing for other kinds; their result carries just the name, so it
    // later yields no steps and no warnings.
    return kind == model::ObjectKind::Trigger || kind == model::ObjectKind::Exception
           || kind == model::ObjectKind::Generator;
}

QString readCurrentUser(model::CatalogueSession& session)
{
    // RDB$DATABASE holds a single row, which makes it the usual table for selecting a context
    // variable. The name stays empty if no row arrives.
    QString user;
    session.readOne(QStringLiteral("select CURRENT_USER from RDB$DATABASE"), {},
                    [&user](const model::CatalogueRow& row) { user = row.name(0); });
    return user;
}

// The rows where the object is the grantee or the granted object; the owner's own rights come
// with the new object by themselves.
std::vector<model::ExtractGrant> readGrants(model::CatalogueSession& session, int type, const QString& name)
{
    std::vector<model::ExtractGrant> grants;
    // Each name is matched together with its type, because objects of different types may share a
    // name. The four markers take name and type twice, first for the grantee side, then for the
    // object side. The sort keeps the later GRANT steps in a stable order.
    session.read(QStringLiteral("select RDB$USER, RDB$USER_TYPE, RDB$GRANTOR, RDB$RELATION_NAME, RDB$OBJECT_TYPE, "
                                "RDB$PRIVILEGE, RDB$GRANT_OPTION, RDB$FIELD_NAME from RDB$USER_PRIVILEGES "
                                "where (RDB$USER = ? and RDB$USER_TYPE = ?) or (RDB$RELATION_NAME = ? and RDB$OBJECT_TYPE = ?) "
                                "order by RDB$USER, RDB$RELATION_NAME, RDB$PRIVILEGE, RDB$FIELD_NAME"),
                 {name, type, name, type}, [&grants](const model::CatalogueRow& row) {
                     model::ExtractGrant grant;
                     grant.grantee = row.name(0);
                     grant.granteeType = int(row.integer(1, UserType));
                     grant.grantor = row.name(2);
                     grant.objectName = row.name(3);
                     grant.objectType = int(row.integer(4));
                     const QString privilege = row.name(5);
                     // front() needs a non-empty string, so an empty privilege becomes a null
                     // QChar.
                     grant.privilege = privilege.isEmpty() ? QChar() : privilege.front();
                     grant.grantOption = row.integer(6) > 0;
                     grant.fieldName = row.name(7);
                     // A user who is its own grantor marks the owner's rows: user ALICE granted by
                     // ALICE is left out, ALICE granted by BOB is kept. The type test also keeps
                     // the row of a trigger that happens to be called ALICE.
                     if (!(grant.granteeType == UserType && grant.grantee == grant.grantor))
                         grants.push_back(std::move(grant));
                 });
    return grants;
}

QStringList readDependents(model::CatalogueSession& session, int type, const QString& name)
{
    QStringList dependents;
    // One dependent can have several rows, for example one for each field it uses; distinct leaves
    // it named once.
    session.read(QStringLiteral("select distinct RDB$DEPENDENT_TYPE, RDB$DEPENDENT_NAME from RDB$DEPENDENCIES "
                                "where RDB$DEPENDED_ON_NAME = ? and RDB$DEPENDED_ON_TYPE = ?"),
                 {name, type}, [&dependents](const model::CatalogueRow& row) {
                     const model::ObjectKind kind = model::kindOfCatalogueType(int(row.integer(0)));
                     dependents << model::objectKindName(kind) + QLatin1Char(' ') + row.name(1);
                 });
    return dependents;
}

QString privilegeWord(QChar letter)
{
    for (const auto& [privilege, word] : model::privilegeWords())
        if (privilege == letter)
            return QString::fromLatin1(word);
    return {};
}

// One row as a statement, with the renamed object under its new name.
QString grantText(model::ExtractGrant grant, int type, const QString& oldName, const QString& newName,
                  const model::NameQuoter& q)
{
    // The grant is a copy, so renaming here leaves the collected rows alone. A row can match on
    // either side: for a trigger that received a right the grantee changes and the table stays,
    // for a generator others may use the object changes.
    if (grant.granteeType == type && grant.grantee == oldName)
        grant.grantee = newName;
    if (grant.objectType == type && grant.objectName == oldName)
        grant.objectName = newName;
    QString right = privilegeWord(grant.privilege);
    // A right on a single column has its own row and so becomes its own statement, such as UPDATE
    // (PRICE).
    if (!grant.fieldName.isEmpty())
        right += QStringLiteral(" (") + q(grant.fieldName) + QLatin1Char(')');
    // PUBLIC is a keyword for all users and must stay without quotes, which the quoter could add.
    // A grantee of another type with that name is still quoted.
    const bool isPublic = grant.granteeType == UserType && grant.grantee == QLatin1String("PUBLIC");
    // No blank is put between a keyword and the name after it, so the keyword texts have to end
    // with their own.
    return QStringLiteral("GRANT ") + right + QStringLiteral(" ON ") + model::objectKeyword(grant.objectType)
           + q(grant.objectName) + QStringLiteral(" TO ") + model::granteeKeyword(grant.granteeType)
           + (isPublic ? grant.grantee : q(grant.grantee))
           + (grant.grantOption ? QStringLiteral(" WITH GRANT OPTION") : QString());
}

} // namespace

std::optional<QString> ReadDescription(model::CatalogueSession& session, model::ObjectKind kind, const QString& name)
{
    const std::optional<DescriptionSource> source = descriptionSource(kind);
    if (!source)
        return std::nullopt;
    std::optional<QString> description;
    // Table and column names come from the fixed list above and the object's name is bound. A
    // procedure gives "select RDB$DESCRIPTION from RDB$PROCEDURES where RDB$PROCEDURE_NAME = ? and
    // RDB$PACKAGE_NAME is NULL".
    session.readOne(QStringLiteral("select RDB$DESCRIPTION from %1 where %2 = ?%3")
                        .arg(source->table, source->key,
                             source->packaged ? QStringLiteral(" and RDB$PACKAGE_NAME is NULL") : QString()),
                    {name}, [&description](const model::CatalogueRow& row) {
                        // A missing row and a NULL both leave the result without a value; a
                        // description that is stored but empty still counts as one.
                        if (!row.isNull(0))
                            description = row.blobText(0);
                    });
    return description;
}

RenameKeeping ReadRenameKeeping(model::CatalogueSession& session, model::ObjectKind kind, const QString& name)
{
    RenameKeeping kept;
    kept.name = name;
    const std::optional<int> type = model::catalogueTypeOf(kind);
    if (!type || !renamedByRecreate(kind))
        return kept;
    kept.description = ReadDescription(session, kind, name);
    kept.grants = readGrants(session, *type, name);
    kept.dependents = readDependents(session, *type, name);
    // The repeated GRANT statements name no grantor, so rows from anyone but the current user
    // change theirs. Those grantors are collected once each for the question.
    const QString user = readCurrentUser(session);
    for (const model::ExtractGrant& grant : kept.grants)
        if (grant.grantor != user && !kept.otherGrantors.contains(grant.grantor))
            kept.otherGrantors << grant.grantor;
    return kept;
}

RenameKeeping ReadRenameKeeping(model::TjxDatabase& database, model::ObjectKind kind, const QString& name)
{
    model::CatalogueSession* session = database.catalogueSession();
    // Without a session even the old name is empty, unlike the result for a kind that is not read.
    return session ? ReadRenameKeeping(*session, kind, name) : RenameKeeping{};
}

void AddRenameKeepingSteps(const RenameKeeping& kept, model::ObjectKind kind, const QString& newName,
                           model::TCompileSequence& sequence)
{
    // The text as stored, line breaks and all: one line that holds them.
    if (kept.description)
        sequence.AddDescription(newName, kind, {*kept.description});
    // The kind must be the one used for reading, since its type number decides which names in the
    // grants are replaced. The description step is already added by now, so a kind without a
    // catalogue type still gets it.
    const std::optional<int> type = model::catalogueTypeOf(kind);
    if (!type)
        return;
    for (const model::ExtractGrant& grant : kept.grants) {
        model::TCompileStatement step;
        step.Kind = model::TCompileStatementKind::Grant;
        step.ObjectName = newName;
        step.SQLText = grantText(grant, *type, kept.name, newName, sequence.quoter());
        sequence.AddStatement(step);
    }
}

QString RenameQuestion(const QString& head, const RenameKeeping& kept)
{
    // With neither dependents nor other grantors the head is returned unchanged. Otherwise each
    // adds its own paragraph, with grantors BOB and EVA listed as "BOB, EVA".
    QString text = head;
    if (!kept.dependents.isEmpty())
        text += QStringLiteral("\n\nThese use the old name, so it cannot be dropped and the rename will fail: ")
                + kept.dependents.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!kept.otherGrantors.isEmpty())
        text += QStringLiteral("\n\nPrivileges granted by %1 will be granted again in your name.")
                    .arg(kept.otherGrantors.join(QStringLiteral(", ")));
    return text;
}

} // namespace editors
