#pragma once
// What the explorer's object actions mean for a selected node: whether Edit, New, Drop,
// Grants and the pop-up items apply, their captions, and what each one opens or drops. Pure
// rules over the node tree and its level values, so the window only carries them out.
#include "model/ObjectKind.h"
#include "ExplorerNode.h"

#include <optional>

namespace model {
enum class ConstraintKind : quint8;
}

namespace shell {

// The parts of a table that have a dialog of their own.
enum class TableSubobjectKind { Column, Index, Constraint };

// What Edit or New opens for a node.
struct ObjectActionTarget {
    enum class Kind { None, ObjectEditor, TableSubobject, TableTrigger, UserManager };
    Kind kind = Kind::None;
    model::ObjectKind objectKind = model::ObjectKind::None; // ObjectEditor: domain ... external function
    TableSubobjectKind subobject = TableSubobjectKind::Column; // TableSubobject
    QString table;                                 // TableSubobject, TableTrigger
    QString name;                                  // the object; empty for New
    int triggerType = 0;                           // TableTrigger: 1-6

    bool operator==(const ObjectActionTarget&) const = default;
};

// How a node is dropped: the word of the question and captions, and the object or part code
// of the change notice (0-8 object types, 9 index, 10 field, 30 primary key, 31 other constraint).
struct DropTarget {
    QString word;
    int code = -1;
    QString name;
    QString table; // of a field, index or constraint

    bool isTablePart() const { return code == 9 || code == 10 || code == 30 || code == 31; }
    bool operator==(const DropTarget&) const = default;
};

struct ObjectActionCaptions {
    QString newCaption;
    QString editCaption;
    QString dropCaption;

    bool operator==(const ObjectActionCaptions&) const = default;
};

// The items of the pop-up menu that come and go with the selection.
struct PopupItems {
    bool activateTrigger = false;
    QString activateTriggerCaption;
    bool duplicate = false;
    bool domainUsedBy = false;
    bool updatableView = false;
    bool autogrants = false;

    bool operator==(const PopupItems&) const = default;
};

class ExplorerActionRules {
public:
    explicit ExplorerActionRules(ExplorerLevels levels) : m_levels(levels) {}

    // A table's folders, its trigger-type folders and the system-objects folders.
    static bool isFolder(const ExplorerNode* node);
    static QString nameOf(const ExplorerNode& node);

    bool editDropEnabled(const ExplorerNode* node) const;
    bool newEnabled(const ExplorerNode* node) const;
    // Tables, views and procedures directly in their group.
    static bool grantsEnabled(const ExplorerNode* node);
    // Table, View or Procedure; None for anything else.
    static model::ObjectKind grantsKind(const ExplorerNode* node);
    static QString grantsCaption(const ExplorerNode* node);
    bool createProceduresEnabled(const ExplorerNode* node) const;

    // Edit by the kind in the node's record (inactive triggers carry the trigger kind).
    ObjectActionTarget editTarget(const ExplorerNode* node) const;
    // New by the node's image.
    ObjectActionTarget newTarget(const ExplorerNode* node) const;
    // Drop by the node's image; a constraint is named by its own kind when it is known.
    std::optional<DropTarget> dropTarget(const ExplorerNode* node,
                                         std::optional<model::ConstraintKind> constraintKind = {}) const;

    ObjectActionCaptions captions(const ExplorerNode* node, bool confirmDrop) const;
    PopupItems popupItems(const ExplorerNode* node, bool databaseIsCurrent) const;

    // The kind of the images 1 to 8 and of an inactive trigger; None for the others.
    static model::ObjectKind objectKindOfImage(int image);

private:
    ExplorerLevels m_levels;
};

} // namespace shell
