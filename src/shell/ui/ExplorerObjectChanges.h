#pragma once
// The explorer's commands that change metadata: dropping the selected object or table part or
// the objects picked in the SQL Assistant, switching a trigger's activity, granting what a
// view, procedure or trigger uses, and duplicating an object. Each runs a compile sequence
// through the compile dialog, which shows a server's refusal. UI thread only.
#include <QStringList>
#include <optional>

class QAction;

namespace model {
class TCompileSequence;
class TjxDatabase;
enum class ConstraintKind : quint8;
enum class TjxObjectType : quint8;
enum class ObjectKind : quint8;
} // namespace model

namespace shell {

class ExplorerObjectsTree;
class ExplorerProgressPanel;
struct ExplorerNode;

class ExplorerObjectChanges {
public:
    // `refresh` reloads the selection's group, as after a duplicate.
    ExplorerObjectChanges(ExplorerObjectsTree& tree, ExplorerProgressPanel& progress, QAction& refresh);

    void DropObject(ExplorerNode* node);
    // Drops the objects of one type by name and reloads their group; false when nothing was
    // committed.
    bool DropObjects(model::TjxDatabase& database, model::TjxObjectType type, const QStringList& names);
    void ActTriggerMClick();
    // Grants for the tables and procedures the text uses, given to the grantee (2 view,
    // 3 procedure, 4 trigger), by the current database's cached names.
    void ExplorerAutoGrants(model::TCompileSequence& sequence, const QString& grantee, model::ObjectKind granteeKind,
                            const QString& sqlText);
    void AutograntsMClick();
    void Duplicate1Click();

private:
    std::optional<model::ConstraintKind> constraintKindOf(const ExplorerNode& node) const;
    bool runCompile(model::TjxDatabase& database, model::TCompileSequence& sequence, const QString& caption);

    ExplorerObjectsTree& m_tree;
    ExplorerProgressPanel& m_progress;
    QAction& m_refresh;
};

} // namespace shell
