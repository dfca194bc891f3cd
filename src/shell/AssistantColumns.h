#pragma once
// The SQL Assistant pane's rules that need no database and no widget: the key of a selected
// node (its level x 1000 + its image), the columns each key shows, what the pane shows for a
// node, and the node's path. Pure functions over explorer nodes and level values.
#include "ExplorerNode.h"

#include "model/ObjectKind.h"

#include <QList>
#include <QString>

namespace shell {

class AssistantColumns {
public:
    struct Column {
        QString caption;
        int width = 0;
        bool operator==(const Column&) const = default;
    };
    struct ColumnSet {
        QList<Column> columns;
        bool headersVisible = false;
        bool operator==(const ColumnSet&) const = default;
    };
    // What the pane shows for a selected node of the Databases tree.
    enum class View {
        ServerNode,        // no columns of its own, no items
        DatabasesList,     // a node without a record: its children
        ObjectDDL,         // domains, triggers, functions, packages
        GeneratorValue,    // "Value: n"
        ExceptionMessage,  // the exception's text
        List               // FillSQLAssistant
    };

    static int KeyOf(int level, int image) { return level * 1000 + image; }
    static int KeyOf(const ExplorerNode& node) { return KeyOf(node.level(), node.image); }
    static ColumnSet ColumnsFor(int key, const ExplorerLevels& levels);
    static View ViewFor(const ExplorerNode& node, const ExplorerLevels& levels);
    // The kind whose DDL a node image shows: domain, trigger, external or PSQL function,
    // package; None else.
    static model::ObjectKind DDLKindOf(int image);
    // The captions from the node up to the top-level node joined with "\"; the top-level
    // caption is left out when `withTop` is false (the Databases tree).
    static QString NodePath(const ExplorerNode& node, bool withTop);
};

} // namespace shell
