#pragma once
// The grant manager's rules without a window: the GRANT and REVOKE text of one cell, the
// grants of a template row, privilege bits to cells and back, which cells apply to a row, how
// a successful statement changes the cells, and the row filter. Pure functions on values.
#include "model/SqlTextRule.h"
#include "model/TjxGrantsList.h"

#include <QString>
#include <QStringList>
#include <array>

namespace editors {

// Kind codes of the grid rows and grantees.
enum class GrantKind { Table = 1, View = 2, Procedure = 3, Trigger = 4, Role = 8, User = 14 };

// Column indices of the privilege cells; All stands for every privilege of the object.
enum class GrantPrivilege { All = -1, Select = 0, Update = 1, Delete = 2, Insert = 3, Execute = 4, References = 5 };
inline constexpr int PrivilegeCount = 6;

// 0 not granted, 1 granted, 2 granted with grant option (never for EXECUTE).
using PrivilegeCells = std::array<int, PrivilegeCount>;
// The columns a privilege is granted on where it is not granted on the whole object (UPDATE and
// REFERENCES), by cell; a column held with the grant option is followed by "*".
using PrivilegeColumns = std::array<QStringList, PrivilegeCount>;

PrivilegeColumns ColumnsOfGrants(const QList<model::ColumnGrant>& grants);
// "UPDATE (C2, C3*)" lines for a cell's tooltip; empty when the cell has no column grant.
QString ColumnGrantsText(GrantPrivilege privilege, const QStringList& columns);

// The prefix code a grantee takes: users and roles 14 (bare name), views 2, triggers 4,
// procedures 3.
GrantKind GranteePrefixKind(GrantKind granteeKind);

struct CellStatement {
    bool grant = true;
    GrantPrivilege privilege = GrantPrivilege::Select;
    // Asked by the user; carried only to a user or role on a table or view.
    bool withGrantOption = false;
    QString objectName;
    GrantKind objectKind = GrantKind::Table;
    QString granteeName;
    // One of 14, 2, 3, 4 (see GranteePrefixKind).
    GrantKind granteeKind = GrantKind::User;
};

// The database's name rule with every character the server reads back bare (digits too), so
// that V1 stays V1 and only names that need them get quotes.
model::IdentifierOptions GrantNameOptions(model::IdentifierOptions options);

// Whether the statement carries WITH GRANT OPTION.
bool CarriesGrantOption(const CellStatement& statement);
// The statement, or empty when nothing is sent: no object name, a privilege that does not
// apply to the object, or a revoke from SYSDBA. Names pass FormatName; a name that cannot be
// written in the dialect throws model::MetadataError.
QString CellStatementText(const CellStatement& statement, const model::IdentifierOptions& names);

// The column privileges `grants` (of the privilege the statement revokes, or of every privilege
// for All) granted again to the statement's grantee: a REVOKE on a table takes its column
// grants with it, which the grant manager never does unasked. One GRANT per privilege and grant
// option, columns through FormatName.
QStringList ColumnRegrantTexts(const CellStatement& revoke, const QList<model::ColumnGrant>& grants,
                               const model::IdentifierOptions& names);
// Whether a column grant falls under what the statement revokes.
bool RevokeCovers(const CellStatement& revoke, const model::ColumnGrant& grant);

// The grants of one template row for one grantee (no prefix): one per cell above 0 in
// SEL, UPD, DEL, INS, EXEC, REF order; a procedure row gives EXECUTE, never with the option.
QStringList TemplateGrantTexts(const QString& objectName, GrantKind objectKind, const PrivilegeCells& cells,
                               const QString& granteeName, const model::IdentifierOptions& names);

// The cells of a privilege bit set (the grant-option bit wins), and back.
PrivilegeCells CellsOfPrivileges(quint32 bits);
quint32 PrivilegesOfCells(const PrivilegeCells& cells);

// EXECUTE applies to procedures only, every other privilege to tables and views only.
bool CellApplies(GrantKind objectKind, int column);

// The cells after a successful statement on a row of the kind; a plain grant keeps an
// existing grant option.
void ApplyCellResult(PrivilegeCells& cells, GrantKind objectKind, GrantPrivilege privilege, int value);

// Which rows the grid shows. kinds empty: every kind.
struct GrantRowFilter {
    QList<GrantKind> kinds;
    bool grantedOnly = false;
    QString prefix;
    // A row holding a privilege on some columns only counts as granted.
    bool accepts(GrantKind kind, const QString& name, const PrivilegeCells& cells, bool columnGrants = false) const;
};

} // namespace editors
