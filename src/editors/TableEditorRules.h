#pragma once
// The rules of the table editor window and its frames that need no widget: the window-state
// blocks, the trigger-type nodes a trigger sits under, the grouping of dependencies, what a
// change notice rebuilds, the object tree's pop-up menu, finding a saved node again, and the
// column-name list for the clipboard.
#include "model/ObjectCodes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace model {
class TjxDependenciesList;
}

namespace editors {

inline constexpr int TableWindowKind = 1;

enum class TablePage { Fields, Constraints, Indices, Dependencies, Triggers, Data, Description, DDL };

// The page-state blocks of the window state, in the order they are written: fields,
// constraints, indices, dependencies, triggers, data grid layout, and one kept for no page.
const QList<quint16>& TableBlockTags();

// "Copy List of Fields Names To Clipboard": every name as the database writes it, each line
// ended by CR LF.
QString FieldNamesClipboardText(const QStringList& names, const std::function<QString(const QString&)>& formatName);

// The type nodes (1 Before Insert, 2 After Insert, 3 Before Update, 4 After Update, 5 Before
// Delete, 6 After Delete) a table trigger of a stored RDB$TRIGGER_TYPE fires for, decoded by its
// bits: a multi-action trigger is under each of its actions. Empty for database and DDL triggers.
QList<int> TriggerTypeNodes(qint64 type);

// The five groups of the dependencies trees and their explorer images.
inline constexpr std::array<int, 5> DependenceGroupImages{2, 3, 4, 5, 7};
// The group of a dependency kind (0 Tables ... 4 Exceptions); -1 for kinds the trees leave out
// (fields, indices, roles, users...).
int DependenceGroupOf(model::TjxDependencyKind kind);
// The group of an explorer image; -1 for another image.
int DependenceGroupOfImage(int image);
model::TjxDependencyKind DependenceKindOfImage(int image);

struct DependenceObject {
    QString name;
    QStringList columns;
    bool operator==(const DependenceObject&) const = default;
};
using DependenceGroups = std::array<QList<DependenceObject>, 5>;
// The objects of a loaded list by group, the other side of each row (the dependent side for
// `dependents`), in the list's order; an object met again is shown once with the columns of
// all its rows, each column once.
DependenceGroups GroupDependencies(const model::TjxDependenciesList& list, bool dependents);

// What a change notice asks of a table window.
struct TableChangeResponse {
    bool refreshObject = false; // the window's own table: every page rebuilt
    bool fieldsPage = false;
    bool constraintsPage = false;
    bool indicesPage = false;
    bool dependenciesPage = false;
    bool triggersPage = false;
    bool fieldsGroup = false;
    bool constraintsGroup = false;
    bool indicesGroup = false;
    bool triggersGroup = false;
    bool operator==(const TableChangeResponse&) const = default;
};
// Pages are rebuilt only when active; the caller checks that.
TableChangeResponse TableChangeFor(const QString& table, const QString& objectName, int objectType, int partCode);

// The object tree's pop-up menu for the selected node: `level` 0 root, 1 group, 2 item,
// 3 trigger; `groupIndex` the level-1 ancestor's index (0 Fields, 1 Constraints, 2 Indices,
// 3 Triggers); `image` the node's image from level 2 on.
struct TableTreeMenu {
    bool newVisible = false;
    bool editVisible = false;
    bool deleteVisible = false;
    bool duplicateVisible = false;
    int kind = 0; // 5 trigger, 9 field, 10 index, 11 or 12 constraint
    QString newCaption;
    QString editCaption;
    QString deleteCaption;
    bool operator==(const TableTreeMenu&) const = default;
};
TableTreeMenu TableTreeMenuFor(int level, int groupIndex, int image);

// The node a saved caption finds again among sorted siblings: the first whose caption is not
// less than it (plain character comparison); -1 when none is.
int FirstCaptionNotBelow(const QStringList& captions, const QString& saved);

} // namespace editors

namespace model {
struct TjxFieldInfo;
}

namespace editors {

// What a copy of a column is added with: its domain (a user domain) or its type, then its
// default; NOT NULL is left for the user, since the table's rows have no value yet.
QString ColumnCopyDefinition(const model::TjxFieldInfo& field, const std::function<QString(const QString&)>& formatName);

} // namespace editors
