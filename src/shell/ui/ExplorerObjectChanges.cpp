/*
 * Carries out changes to metadata from the explorer: dropping, switching triggers on and off,
 * granting and duplicating. Apart from duplicating, which goes to a registered dialog, an
 * operation fills a TCompileSequence for one database and hands it to runCompile(), which reports
 * whether it was committed. After a committed drop or trigger change the tree is brought up to
 * date, and a single object's change is also announced through the explorer service. A compile or
 * reload can replace tree nodes, so names and images needed afterwards are copied first and nodes
 * are looked up again.
 */
#include "ExplorerObjectChanges.h"

#include "DatabaseSequence.h"
#include "ExplorerObjectsTree.h"
#include "ExplorerProgressPanel.h"
#include "WaitCursor.h"

#include "kito/ui/MessageBoxes.h"
#include "model/ConstraintReader.h"
#include "model/NameFormat.h"
#include "model/ObjectCodes.h"
#include "model/ObjectKind.h"
#include "model/Options.h"
#include "model/TjxConstraintsList.h"
#include "model/TjxDatabase.h"
#include "model/TpFIBExtract.h"
#include "shell/AutoGrants.h"
#include "shell/CopyName.h"
#include "shell/ExplorerActionRules.h"
#include "shell/ExplorerService.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ShellServices.h"

#include <QAction>

namespace shell {

using model::TjxDatabase;

namespace {

// The extractor's list whose bodies automatic grants read: views, procedures and triggers;
// none for other kinds.
QStringList* bodyListOf(model::TpFIBExtract& extract, model::ObjectKind kind)
{
    using K = model::ObjectKind;
    // The result points at a list inside the extractor and must not outlive it. There is no
    // default label, so a compiler that checks enum switches can point out a newly added kind.
    switch (kind) {
    case K::View: return &extract.Views();
    case K::Procedure: return &extract.Procedures();
    case K::Trigger: return &extract.Triggers();
    case K::None:
    case K::Database:
    case K::Domain:
    case K::Table:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction:
    case K::PsqlFunction:
    case K::Role:
    case K::Package:
    case K::PackageBody:
    case K::Column:
    case K::Parameter:
    case K::Index:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return nullptr;
    }
    return nullptr;
}

// Every window of the object hears of the change through the registered explorer.
void notifyChanged(const QString& objectName, int objectType, int partCode)
{
    // Without a registered explorer service the change is simply not announced.
    if (ExplorerService* explorer = explorerService())
        explorer->notifyObjectChanged(objectName, objectType, partCode);
}

void addDropStep(model::TCompileSequence& sequence, const DropTarget& target, int sqlDialect)
{
    // The code selects the statement: 9 drops an index by name alone, 10 a column and 30 or 31 a
    // constraint, these last two kinds with their table. Other codes are turned into an object
    // kind. The dialect is passed on for columns only. The calls may throw, and DropObject()
    // catches that.
    switch (target.code) {
    case 9:
        sequence.AddDropIndex(target.name);
        break;
    case 10:
        sequence.AddDropColumn(target.table, target.name, sqlDialect);
        break;
    case 30:
    case 31:
        sequence.AddDropConstraint(target.table, target.name);
        break;
    default:
        sequence.AddDropObject(model::kindOfCompileObjectCode(target.code), target.name);
        break;
    }
}

ExplorerNode* findTablePart(ExplorerTreeModel& model, TjxDatabase* database, const QString& table,
                            const QString& name, int image)
{
    // Type 1 is the tables group, the same number the jump to tables uses. It can be missing, and
    // then nothing is found.
    ExplorerNode* group = model.GetGroupNode(database, 1);
    if (!group)
        return nullptr;
    for (const auto& tableNode : group->children) {
        if (tableNode->caption != table)
            continue;
        for (const auto& folder : tableNode->children) {
            for (const auto& part : folder->children) {
                // Both image and caption have to match, because parts of different kinds may share
                // a name: a column ID and an index ID of one table differ here just by their
                // image.
                if (part->image == image && part->caption == name)
                    return part.get();
            }
        }
    }
    return nullptr;
}

} // namespace

// Keeps references, so the tree, the progress panel and the refresh action must outlive this
// object.
ExplorerObjectChanges::ExplorerObjectChanges(ExplorerObjectsTree& tree, ExplorerProgressPanel& progress,
                                             QAction& refresh)
    : m_tree(tree), m_progress(progress), m_refresh(refresh)
{
}

// A failure outside the server's answer (which the compile dialog shows) is reported too,
// never dropped silently.
// When the compile dialog has closed, the tree takes the keyboard back.
bool ExplorerObjectChanges::runCompile(TjxDatabase& database, model::TCompileSequence& sequence,
                                       const QString& caption)
{
    // Stays false when the run throws, so callers treat an exception like a change that was not
    // committed and leave tree and windows alone.
    bool committed = false;
    try {
        committed = RunDatabaseSequence(sequence, caption, database);
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
    // Stands after the catch so that the focus returns after success, refusal and exception alike.
    m_tree.focus();
    return committed;
}

std::optional<model::ConstraintKind> ExplorerObjectChanges::constraintKindOf(const ExplorerNode& node) const
{
    TjxDatabase* database = node.database();
    model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
    // A constraint node hangs below a folder, and the folder below its table, so the table's name
    // is two levels up. A missing parent gives an empty name, and with it no kind.
    const QString table = node.parent && node.parent->parent ? node.parent->parent->caption : QString();
    if (!session || table.isEmpty())
        return std::nullopt;
    model::TjxConstraintsList list;
    model::ConstraintReader(*session).LoadConstraints(list, table);
    const int index = list.indexOf(ExplorerActionRules::nameOf(node));
    // A constraint that the catalogue no longer lists has no kind either; the caller passes the
    // empty value on to the rules.
    if (index < 0)
        return std::nullopt;
    return list.record(index).kind;
}

// Works out the target, builds the statement, asks the user, compiles, and then updates tree and
// windows. The statement is built before the question, so a name that cannot be written is refused
// without asking for a confirmation first.
void ExplorerObjectChanges::DropObject(ExplorerNode* node)
{
    TjxDatabase* database = node ? node->database() : nullptr;
    const ExplorerActionRules rules(m_tree.model().levels());
    if (!database || !rules.editDropEnabled(node))
        return;
    std::optional<model::ConstraintKind> constraintKind;
    // The catalogue is read for constraint nodes alone; for other nodes the rules get an empty
    // kind.
    if (node->image == ExplorerImage::KeyConstraint || node->image == ExplorerImage::OtherConstraint)
        constraintKind = constraintKindOf(*node);
    const std::optional<DropTarget> target = rules.dropTarget(node, constraintKind);
    // Copied now because the node may be gone after the compile, while findTablePart() still needs
    // its image.
    const int image = node->image;
    if (!target)
        return;
    // The name as the user writes it in SQL: quoted when it needs quotes. Dialect 1 cannot
    // quote, and refuses a name that would need it.
    const int dialect = database->connection().SQLDialect();
    model::TCompileSequence sequence = MakeDatabaseSequence(*database);
    QString shownName;
    try {
        shownName = model::FormatName(target->name, database->identifierOptions());
        addDropStep(sequence, *target, dialect);
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return;
    }
    // With the option off the drop goes ahead without a question. Passing both texts in one arg()
    // call matters: a name that itself contains %2 is not filled in a second time.
    if (model::GlobalOptions().ConfirmObjectDrop
        && !kito::AskYesNo(QStringLiteral("Are you sure to drop %1 %2?").arg(target->word, shownName)))
        return;
    if (!runCompile(*database, sequence, QStringLiteral("Dropping %1 %2").arg(target->word, shownName)))
        return;
    // Objects leave the tree with the compile's model update; a table's parts leave it here.
    // The node is found again by its path, as the compile may have changed the tree.
    if (target->isTablePart()) {
        // Finding nothing is fine: the part has then already left the tree.
        if (ExplorerNode* part = findTablePart(m_tree.model(), database, target->table, target->name, image))
            m_tree.model().DeleteNode(part);
        // A part is announced as a change to its table: dropping a column sends the table's name,
        // type 1 and part code 10, so it is the table's windows that are addressed.
        notifyChanged(target->table, 1, target->code);
    } else {
        // A whole object is announced under its own name and code, with the part code 15 that
        // ActTriggerMClick() sends too.
        notifyChanged(target->name, target->code, 15);
    }
}

// Puts the names, all of one type, into a single sequence with one run and one result. It asks no
// confirmation; that is left to the caller.
bool ExplorerObjectChanges::DropObjects(TjxDatabase& database, model::TjxObjectType type, const QStringList& names)
{
    model::TCompileSequence sequence = MakeDatabaseSequence(database);
    for (const QString& name : names)
        sequence.AddDropObject(model::kindOfObjectType(type), name);
    if (!runCompile(database, sequence, QStringLiteral("Dropping objects...")))
        return false;
    // Reloads the whole group once instead of removing nodes one by one, then hides the progress
    // panel.
    m_tree.model().ReloadGroup(model::kindOfObjectType(type), &database);
    m_progress.hideProgress();
    return true;
}

void ExplorerObjectChanges::ActTriggerMClick()
{
    const ExplorerNode* node = m_tree.selectedNode();
    TjxDatabase* database = node ? node->database() : nullptr;
    // Other nodes are ignored, as the image is what tells the trigger's present state.
    if (!database
        || (node->image != ExplorerImage::ActiveTrigger && node->image != ExplorerImage::InactiveTrigger))
        return;
    // A copy, not a view of the node: the name is used for the notice and the new selection, after
    // ReloadGroup() has replaced the node.
    const QString name = ExplorerActionRules::nameOf(*node);
    model::TCompileSequence sequence = MakeDatabaseSequence(*database);
    try {
        // A name the database's dialect cannot write is refused here, with the reason.
        sequence.AddTriggerActivity(name, node->image == ExplorerImage::InactiveTrigger);
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return;
    }
    // The state is reversed: an inactive trigger passed true above and is activated, an active one
    // passed false. If the run is not committed, node and windows keep their old state.
    if (!runCompile(*database, sequence, QStringLiteral("Altering trigger ") + name))
        return;
    notifyChanged(name, 4, 15);
    m_tree.model().ReloadGroup(model::ObjectKind::Trigger, database);
    // Type 4 is the triggers group. If the trigger is no longer in it, the selection is left as
    // the reload made it.
    m_progress.hideProgress();
    // The reload made new nodes: the selection goes back to the trigger.
    if (ExplorerNode* group = m_tree.model().GetGroupNode(database, 4)) {
        for (const auto& child : group->children) {
            if (child->caption == name) {
                m_tree.selectNode(child.get());
                break;
            }
        }
    }
}

void ExplorerObjectChanges::ExplorerAutoGrants(model::TCompileSequence& sequence, const QString& grantee,
                                               model::ObjectKind granteeKind, const QString& sqlText)
{
    // Appends to the caller's sequence and does not run it. Without a current database the
    // sequence stays as it was.
    if (TjxDatabase* database = CurrentDatabase())
        AddAutoGrants(sequence, grantee, granteeKind, sqlText, *database);
}

// Extracts the body of the selected view, procedure or trigger, lets ExplorerAutoGrants() add the
// grants that follow from its text, and compiles them.
void ExplorerObjectChanges::AutograntsMClick()
{
    const ExplorerNode* node = m_tree.selectedNode();
    TjxDatabase* database = CurrentDatabase();
    // The attachment is asked for only when the database is connected; a null pointer stands for
    // both no database and no connection.
    fb::Attachment* attachment = database && database->IsConnected() ? database->connection().mainAttachment() : nullptr;
    if (!node || !attachment)
        return;
    const QString name = ExplorerActionRules::nameOf(*node);
    QStringList text;
    try {
        // Lives inside the try block, so it is destroyed before the catch block shows its message.
        WaitCursor wait;
        model::TpFIBExtract extract;
        extract.SetDatabase(attachment);
        extract.Options = model::TExtractOption::eopSingleObject | model::TExtractOption::eopBodyOnly;
        // The list is where the extractor is told what to extract: the one name added to it goes
        // with the single-object option above. For other kinds there is no list, and the method
        // ends quietly.
        QStringList* list = bodyListOf(extract, model::kindOfImageIndex(node->image));
        if (!list)
            return;
        *list << name;
        extract.ExtractToStrings(text);
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return;
    }
    model::TCompileSequence sequence = MakeDatabaseSequence(*database);
    ExplorerAutoGrants(sequence, name, model::kindOfImageIndex(node->image), text.join(QLatin1Char('\n')));
    // When the text called for no grants there is nothing to run, and no compile is started.
    if (!sequence.isEmpty())
        runCompile(*database, sequence, QStringLiteral("Granting Privileges"));
}

void ExplorerObjectChanges::Duplicate1Click()
{
    const ExplorerNode* node = m_tree.selectedNode();
    // A null node and an image without an object kind both end as None, so the node can be
    // dereferenced safely below.
    const model::ObjectKind kind =
        node ? ExplorerActionRules::objectKindOfImage(node->image) : model::ObjectKind::None;
    if (kind == model::ObjectKind::None)
        return;
    const QString name = ExplorerActionRules::nameOf(*node);
    TjxDatabase* database = CurrentDatabase();
    // Without a current database the default options decide how the name is proposed and checked.
    const model::IdentifierOptions options = database ? database->identifierOptions() : model::IdentifierOptions();
    QString typed = ProposedCopyName(name, QStringLiteral("_1"), options.dialect);
    TypedCopyName copy;
    // Asks until the name is accepted or the user cancels. The typed text is kept outside the
    // loop, so after a refusal the query opens with it again, ready to be corrected.
    do {
        if (!kito::KtInputQuery(QStringLiteral("Duplicate object [%1]").arg(name), QStringLiteral("New object name"),
                                typed))
            return;
        copy = CopyNameOf(typed, options);
        if (!copy.refusal.isEmpty())
            kito::ShowErrorMsg(copy.refusal);
    } while (!copy.refusal.isEmpty());
    if (!objectEditors().hasDialog(ObjectDialog::Duplicate))
        return;
    const ObjectDialogRequest request{
        .kind = objectEditorKindOf(kind), .name = name, .database = database, .newName = copy.name};
    // The tree is refreshed only when the dialog returns true; otherwise it stays as it is.
    if (objectEditors().openDialog(ObjectDialog::Duplicate, request))
        m_refresh.trigger();
}

} // namespace shell
