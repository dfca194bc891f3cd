/*
 * Turns privilege cells into GRANT and REVOKE statements, converts them to and from a bit mask,
 * and works out how a statement changes them. A cell holds 0 for not granted, 1 for granted and 2
 * for granted with grant option. The cell index, the GrantPrivilege value and the position in each
 * table here are the same number, so they must be reordered together. Procedures take only EXECUTE
 * and other objects take everything but EXECUTE, a split that the statement builder, CellApplies
 * and ApplyCellResult each enforce.
 */
#include "GrantRules.h"

#include "model/NameFormat.h"

#include <algorithm>

namespace editors {

namespace {

// The spaces around each word are part of the statement: "GRANT" + " SELECT " + "ON " needs no
// further separators.
const char* const PrivilegeWords[PrivilegeCount] = {" SELECT ", " UPDATE ", " DELETE ", " INSERT ", " EXECUTE ",
                                                   " REFERENCES "};

QString privilegeWord(GrantPrivilege privilege)
{
    // Must come before the lookup, as the table holds single privileges only.
    if (privilege == GrantPrivilege::All)
        return QStringLiteral(" ALL ");
    return QLatin1String(PrivilegeWords[int(privilege)]);
}

QString granteeText(const QString& name, GrantKind prefixKind, const model::IdentifierOptions& names)
{
    // PUBLIC is the keyword for everyone, never a quoted name.
    const QString formatted = name == QLatin1String("PUBLIC") ? name : model::FormatName(name, names);
    switch (prefixKind) {
    case GrantKind::View: return QStringLiteral("VIEW ") + formatted;
    case GrantKind::Procedure: return QStringLiteral("PROCEDURE ") + formatted;
    case GrantKind::Trigger: return QStringLiteral("TRIGGER ") + formatted;
    default: return formatted;
    }
}

// One bit per cell for a plain grant and one for a grant with option. EXECUTE has 0 as its option
// bit, meaning it has none, so the conversions below test for that.
constexpr quint32 PlainBits[PrivilegeCount] = {0x1, 0x4, 0x10, 0x40, 0x100, 0x200};
constexpr quint32 OptionBits[PrivilegeCount] = {0x2, 0x8, 0x20, 0x80, 0, 0x400};
constexpr int ExecuteColumn = int(GrantPrivilege::Execute);

} // namespace

model::IdentifierOptions GrantNameOptions(model::IdentifierOptions options)
{
    // The parameter is a copy, so the caller's options keep their own character set.
    options.bareCharacters = model::serverBareCharacters();
    return options;
}

GrantKind GranteePrefixKind(GrantKind granteeKind)
{
    // Every other kind collapses to User, for which granteeText writes the bare name without a
    // keyword.
    switch (granteeKind) {
    case GrantKind::View:
    case GrantKind::Procedure:
    case GrantKind::Trigger: return granteeKind;
    default: return GrantKind::User;
    }
}

// True only when the option was asked for on a grant, the object is no procedure, and the grantee
// is not a view, procedure or trigger. CellStatementText asks this before adding the clause.
bool CarriesGrantOption(const CellStatement& statement)
{
    return statement.grant && statement.withGrantOption && statement.objectKind != GrantKind::Procedure &&
           GranteePrefixKind(statement.granteeKind) == GrantKind::User;
}

// An empty result means there is nothing to run: no object name, EXECUTE on something other than a
// procedure, another single privilege on a procedure, or a revoke from SYSDBA. For a procedure,
// All is accepted and written as EXECUTE.
QString CellStatementText(const CellStatement& statement, const model::IdentifierOptions& names)
{
    if (statement.objectName.isEmpty())
        return {};
    const bool onProcedure = statement.objectKind == GrantKind::Procedure;
    if (onProcedure && statement.privilege != GrantPrivilege::Execute && statement.privilege != GrantPrivilege::All)
        return {};
    if (!onProcedure && statement.privilege == GrantPrivilege::Execute)
        return {};
    if (!statement.grant && statement.granteeName == QLatin1String("SYSDBA"))
        return {};
    const QString object = model::FormatName(statement.objectName, names);
    const QString grantee = granteeText(statement.granteeName, GranteePrefixKind(statement.granteeKind), names);
    if (onProcedure)
        return (statement.grant ? QStringLiteral("GRANT EXECUTE ON PROCEDURE ") : QStringLiteral("REVOKE EXECUTE ON PROCEDURE ")) +
               object + (statement.grant ? QStringLiteral(" TO ") : QStringLiteral(" FROM ")) + grantee;
    if (!statement.grant)
        return QStringLiteral("REVOKE") + privilegeWord(statement.privilege) + QStringLiteral("ON ") + object +
               QStringLiteral(" FROM ") + grantee;
    QString text = QStringLiteral("GRANT") + privilegeWord(statement.privilege) + QStringLiteral("ON ") + object +
                   QStringLiteral(" TO ") + grantee;
    if (CarriesGrantOption(statement))
        text += QStringLiteral(" WITH GRANT OPTION");
    return text;
}

// Gives one statement for each cell above 0, in cell order. For a table T and user U with the
// cells 1, 2, 0, 0, 0, 0 it gives GRANT SELECT ON T TO U and GRANT UPDATE ON T TO U WITH GRANT
// OPTION.
QStringList TemplateGrantTexts(const QString& objectName, GrantKind objectKind, const PrivilegeCells& cells,
                               const QString& granteeName, const model::IdentifierOptions& names)
{
    QStringList texts;
    const QString object = model::FormatName(objectName, names);
    const QString grantee = granteeText(granteeName, GrantKind::User, names);
    for (int column = 0; column < PrivilegeCount; ++column) {
        if (cells[size_t(column)] <= 0)
            continue;
        if (objectKind == GrantKind::Procedure) {
            texts << QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + object + QStringLiteral(" TO ") + grantee;
            continue;
        }
        QString text = QStringLiteral("GRANT") + QLatin1String(PrivilegeWords[column]) + QStringLiteral("ON ") + object +
                       QStringLiteral(" TO ") + grantee;
        if (cells[size_t(column)] == 2)
            text += QStringLiteral(" WITH GRANT OPTION");
        texts << text;
    }
    return texts;
}

namespace {

// The cell of a privilege letter: S, U, D, I, X, R; -1 for others.
int columnOfLetter(QChar letter)
{
    // The position in this string is the cell index, so R gives 5.
    static const QString letters = QStringLiteral("SUDIXR");
    return int(letters.indexOf(letter.toUpper()));
}

} // namespace

// Collects the column names per privilege in the order of the grants, marking those held with
// grant option by a trailing asterisk. The results are display text, not names to put into a
// statement; ColumnRegrantTexts works from the grants themselves.
PrivilegeColumns ColumnsOfGrants(const QList<model::ColumnGrant>& grants)
{
    PrivilegeColumns columns;
    for (const model::ColumnGrant& grant : grants) {
        const int column = columnOfLetter(grant.letter);
        if (column >= 0)
            columns[size_t(column)] << grant.column + (grant.grantOption ? QStringLiteral("*") : QString());
    }
    return columns;
}

QString ColumnGrantsText(GrantPrivilege privilege, const QStringList& columns)
{
    if (columns.isEmpty() || privilege == GrantPrivilege::All)
        return {};
    // Trimmed because the table's words carry spaces; UPDATE on A and B* reads "UPDATE (A, B*)
    // only".
    return privilegeWord(privilege).trimmed() + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
           + QStringLiteral(") only");
}

// Compares the privilege alone, not object or grantee, so the caller must pass grants that belong
// to the revoke's own pair. A grant with an unknown letter is not covered, even by All.
bool RevokeCovers(const CellStatement& revoke, const model::ColumnGrant& grant)
{
    const int column = columnOfLetter(grant.letter);
    return column >= 0 && (revoke.privilege == GrantPrivilege::All || int(revoke.privilege) == column);
}

// Builds the statements that give back the column grants a revoke covers. WITH GRANT OPTION
// applies to a whole statement, so each privilege is split in two by option. Revoking All from a
// holder of SELECT on A, SELECT on B with option and UPDATE on A gives three statements: SELECT
// (A), SELECT (B) with the option, and UPDATE (A).
QStringList ColumnRegrantTexts(const CellStatement& revoke, const QList<model::ColumnGrant>& grants,
                               const model::IdentifierOptions& names)
{
    QStringList texts;
    if (revoke.grant || revoke.objectKind == GrantKind::Procedure)
        return texts;
    const QString object = model::FormatName(revoke.objectName, names);
    const QString grantee = granteeText(revoke.granteeName, GranteePrefixKind(revoke.granteeKind), names);
    for (int column = 0; column < PrivilegeCount; ++column) {
        for (const bool option : {false, true}) {
            QStringList columnNames;
            for (const model::ColumnGrant& grant : grants)
                if (RevokeCovers(revoke, grant) && columnOfLetter(grant.letter) == column && grant.grantOption == option)
                    columnNames << model::FormatName(grant.column, names);
            if (columnNames.isEmpty())
                continue;
            texts << QStringLiteral("GRANT") + QLatin1String(PrivilegeWords[column]) + u'(' + columnNames.join(QStringLiteral(", "))
                         + QStringLiteral(") ON ") + object + QStringLiteral(" TO ") + grantee
                         + (option ? QStringLiteral(" WITH GRANT OPTION") : QString());
        }
    }
    return texts;
}

PrivilegeCells CellsOfPrivileges(quint32 bits)
{
    PrivilegeCells cells{};
    for (int column = 0; column < PrivilegeCount; ++column) {
        // The option bit is tested first because it outranks the plain one: both 0x3 and 0x2 give
        // 2 for SELECT, while 0x1 gives 1.
        if (OptionBits[column] && (bits & OptionBits[column]))
            cells[size_t(column)] = 2;
        else if (bits & PlainBits[column])
            cells[size_t(column)] = 1;
    }
    return cells;
}

// A cell of 2 sets the option bit alone, so 0x3 read into cells comes back as 0x2, which still
// reads as 2. An EXECUTE cell of 2 falls through to its plain bit.
quint32 PrivilegesOfCells(const PrivilegeCells& cells)
{
    quint32 bits = 0;
    for (int column = 0; column < PrivilegeCount; ++column) {
        const int value = cells[size_t(column)];
        if (value == 2 && OptionBits[column])
            bits |= OptionBits[column];
        else if (value > 0)
            bits |= PlainBits[column];
    }
    return bits;
}

bool CellApplies(GrantKind objectKind, int column)
{
    // Equal when both sides are true or both false: EXECUTE on a procedure, or another privilege
    // on another object.
    return (objectKind == GrantKind::Procedure) == (column == ExecuteColumn);
}

// Updates the cells to match a statement that has been applied. A plain grant does not take away
// an existing option, so 1 leaves a 2 standing, while 0 clears any cell. All with value 1 on a
// table turns 2, 0, 1, 0, 0, 0 into 2, 1, 1, 1, 0, 1.
void ApplyCellResult(PrivilegeCells& cells, GrantKind objectKind, GrantPrivilege privilege, int value)
{
    auto set = [&cells, value](int column) {
        int& cell = cells[size_t(column)];
        // EXECUTE carries no option here, so 2 is stored as 1.
        if (column == ExecuteColumn && value == 2)
            cell = 1;
        else if (!(cell == 2 && value == 1))
            cell = value;
    };
    if (objectKind == GrantKind::Procedure) {
        if (privilege == GrantPrivilege::All || privilege == GrantPrivilege::Execute)
            set(ExecuteColumn);
        return;
    }
    if (privilege == GrantPrivilege::All) {
        for (int column = 0; column < PrivilegeCount; ++column)
            if (column != ExecuteColumn)
                set(column);
        return;
    }
    // EXECUTE on anything but a procedure changes nothing, just as CellStatementText gives no text
    // for it.
    if (privilege != GrantPrivilege::Execute)
        set(int(privilege));
}

bool GrantRowFilter::accepts(GrantKind kind, const QString& name, const PrivilegeCells& cells, bool columnGrants) const
{
    // An empty set of kinds lets every kind through.
    if (!kinds.isEmpty() && !kinds.contains(kind))
        return false;
    // A row with only column grants has no cell above 0, so columnGrants keeps it from being
    // hidden as ungranted.
    if (grantedOnly && !columnGrants && std::none_of(cells.begin(), cells.end(), [](int value) { return value > 0; }))
        return false;
    const QString text = prefix.trimmed();
    // A prefix that is blank after trimming accepts every name; otherwise case is ignored.
    return text.isEmpty() || name.startsWith(text, Qt::CaseInsensitive);
}

} // namespace editors
