/*
 * Keeps one shared window in which the BLOB values of several open grids can be viewed and edited,
 * chosen from a tree of database, source and field items. A selection runs through treeSelected,
 * which settles the unposted edit, binds the frame's record dataset to the navigator with
 * setDataset and then builds a new value pane with loadBlob. Edits travel back the other way: the
 * pane puts the row into edit, and its bytes are staged before the dataset posts. m_quiet silences
 * the question about unposted changes while the tree is rebuilt, and m_resolving keeps the pane
 * from being reloaded while that question is being answered.
 */
#include "TBlobMainForm.h"

#include "FrameRowDataset.h"
#include "TBlobEditorWindow.h"
#include "TDataFrame.h"
#include "data/CompactRow.h"
#include "data/ResultModel.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoDBNavigator.h"
#include "model/TjxDatabase.h"
#include "shell/ui/HelpContexts.h"

#include <QAction>
#include <QApplication>
#include <QScopedValueRollback>
#include <QDockWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace data {

namespace {

// These roles are stored on column 0. A field item sets KindRole alone, so its frame, owner and
// read-only flag have to be read from its parent.
constexpr int KindRole = Qt::UserRole;
constexpr int ObjectRole = Qt::UserRole + 1; // the database, or the source's frame
constexpr int OwnerRole = Qt::UserRole + 2;
constexpr int ReadOnlyRole = Qt::UserRole + 3;

// The QPointer empties itself when the window is destroyed, so the next ShowBlobEditor finds null
// and builds a new one.
QPointer<TBlobMainForm>& theWindow()
{
    static QPointer<TBlobMainForm> window;
    return window;
}

// A null item gives 0, which is none of the NodeKind values, so callers can compare the result
// without a null check of their own.
int kindOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KindRole).toInt() : 0;
}

// T has to be the type whose address was stored: TjxDatabase for a database node, QObject for a
// source node. Reading a source as TDataFrame directly would bypass the conversion from its
// QObject base, which is why treeSelected reads a QObject and then uses qobject_cast.
template <typename T>
T* pointerOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<T*>(item->data(0, ObjectRole).value<quintptr>()) : nullptr;
}

// A null frame, a frame without a model and a closed result give an empty list, just as a result
// without BLOB columns does; both callers take an empty list as a refusal.
QStringList blobFieldsOf(const TDataFrame* frame)
{
    QStringList names;
    const ResultModel* rows = frame ? frame->resultModel() : nullptr;
    if (!rows || !rows->isOpen())
        return names;
    for (const fb::ColumnInfo& column : rows->columns())
        if (IsBlobColumn(column))
            names << column.alias;
    return names;
}

// Edit stays hidden in both modes because a change in the pane puts the row into edit by itself.
// Of the ten buttons an editable source keeps nine, and a read-only one keeps five.
kito::TButtonSet buttonsFor(bool readOnly)
{
    kito::TButtonSet buttons;
    buttons.set();
    buttons.reset(int(kito::TkitoNavigateBtn::knbEdit));
    if (readOnly)
        for (auto hidden : {kito::TkitoNavigateBtn::knbInsert, kito::TkitoNavigateBtn::knbDelete,
                            kito::TkitoNavigateBtn::knbPost, kito::TkitoNavigateBtn::knbCancel})
            buttons.reset(int(hidden));
    return buttons;
}

} // namespace

TBlobMainForm::TBlobMainForm(QWidget* parent) : shell::TDBDependForm(parent)
{
    setObjectName(QStringLiteral("TBlobMainForm"));
    SetObjectName(QStringLiteral("BLOB Viewer/Editor"));
    setWindowTitle(QStringLiteral("BLOB Viewer/Editor"));
    // Nothing to compile, describe or print here: the object toolbar stays away.
    ChildToolbar()->hide();
    // Otherwise the main window's context menu would still offer to bring the toolbar back.
    ChildToolbar()->toggleViewAction()->setVisible(false);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("BlobTree"));
    m_tree->setHeaderHidden(true);
    m_explorer = new QDockWidget(QStringLiteral("BLOB Viewer Explorer"), this);
    m_explorer->setObjectName(QStringLiteral("BlobExplorer"));
    m_explorer->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_explorer->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_explorer->setWidget(m_tree);
    addDockWidget(Qt::LeftDockWidgetArea, m_explorer);

    auto* toolbar = new QToolBar(QStringLiteral("BLOB"), this);
    toolbar->setObjectName(QStringLiteral("BlobToolbar"));
    toolbar->setMovable(false);
    m_navigator = new kito::TkitoDBNavigator;
    m_navigator->SetFlat(true);
    m_navigator->setCursor(Qt::PointingHandCursor);
    m_navigator->SetConfirmDelete(true);
    // This has to agree with the initial m_readOnly of false: setReadOnly returns early on an
    // equal value and would not correct a different starting set.
    m_navigator->SetVisibleButtons(buttonsFor(false));
    toolbar->addWidget(m_navigator);
    toolbar->addSeparator();
    m_showTree = toolbar->addAction(QStringLiteral("Show/Hide Tree"));
    m_showTree->setCheckable(true);
    m_showTree->setChecked(true);
    addToolBar(Qt::TopToolBarArea, toolbar);
    connect(m_showTree, &QAction::toggled, m_explorer, &QDockWidget::setVisible);
    // Closing the dock by its own button has to uncheck the action as well. The signal also comes
    // when the whole window is hidden, and then the action keeps its state.
    connect(m_explorer, &QDockWidget::visibilityChanged, this, [this](bool) {
        if (!isVisible())
            return;
        // Without the blocker, setChecked would emit toggled and set the dock's visibility a
        // second time.
        const QSignalBlocker blocker(m_showTree);
        m_showTree->setChecked(!m_explorer->isHidden());
    });

    m_paneHolder = new QWidget;
    auto* layout = new QVBoxLayout(m_paneHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(m_paneHolder);
    // No dataset is bound yet, so this builds an empty pane and the central area has one from the
    // start.
    loadBlob();

    // Before Post the pane hands its bytes to the row; Cancel drops them.
    m_navigator->BeforeAction = [this](kito::TkitoNavigateBtn button) {
        if (button == kito::TkitoNavigateBtn::knbPost && m_pane)
            m_pane->stage();
        else if (button == kito::TkitoNavigateBtn::knbCancel && m_pane)
            m_pane->cancel();
    };
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { kito::RunGuarded([this] { treeSelected(); }); });
    shell::SetHelpContext(this, 1010);
    resize(820, 520);
    theWindow() = this;
}

// FormCloseQuery normally settles the edit before the window goes; this covers a window that is
// destroyed without having been asked.
TBlobMainForm::~TBlobMainForm()
{
    // An edit still pending when the window goes is dropped, never posted unasked.
    if (m_dataset && m_dataset->Editing())
        kito::RunGuarded([this] { m_dataset->Cancel(); });
}

TBlobMainForm* TBlobMainForm::window()
{
    return theWindow();
}

TBlobMainForm* TBlobMainForm::ShowBlobEditor(model::TjxDatabase* database, const QString& caption, TDataFrame* frame,
                                             const QString& fieldName, bool readOnly, QWidget* owner)
{
    if (!database || !frame || blobFieldsOf(frame).isEmpty())
        return nullptr;
    TBlobMainForm* form = window();
    if (!form)
        form = new TBlobMainForm;
    form->showSource(database, caption, frame, fieldName, readOnly, owner);
    return form;
}

void TBlobMainForm::DropBlobSource(const QString& caption, QWidget* owner)
{
    // The window may close before the queued call runs, so the QPointer is tested again inside it.
    // The owner is passed on as a bare address, used for comparison, and need not exist by then.
    const QPointer<TBlobMainForm> form = window();
    if (!form)
        return;
    // Queued: the sender may be half-way through closing; the caption travels as a copy.
    QMetaObject::invokeMethod(
        form.data(),
        [form, caption = QString(caption), owner = static_cast<const void*>(owner)] {
            if (form)
                kito::RunGuarded([&] { form->dropSource(caption, owner); });
        },
        Qt::QueuedConnection);
}

// Nodes are matched by the database's address and not by its alias, so two databases with the same
// alias get separate nodes. With create false an unknown database gives null.
QTreeWidgetItem* TBlobMainForm::databaseNode(model::TjxDatabase* database, bool create)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (pointerOf<model::TjxDatabase>(m_tree->topLevelItem(i)) == database)
            return m_tree->topLevelItem(i);
    if (!create)
        return nullptr;
    auto* node = new QTreeWidgetItem(m_tree, {database->settings().alias});
    node->setData(0, KindRole, int(DatabaseNode));
    node->setData(0, ObjectRole, QVariant::fromValue(quintptr(database)));
    node->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    return node;
}

// Finds or makes the source's node, rebuilds its fields, selects it and then selects the wanted
// field. Caption and owner are compared together, so two windows can each have a source called
// "SQL Editor".
void TBlobMainForm::showSource(model::TjxDatabase* database, const QString& caption, TDataFrame* frame,
                               const QString& fieldName, bool readOnly, QWidget* owner)
{
    const QStringList fields = blobFieldsOf(frame);
    if (!database || fields.isEmpty())
        return;
    QTreeWidgetItem* parent = databaseNode(database, true);
    QTreeWidgetItem* source = nullptr;
    for (int i = 0; i < parent->childCount() && !source; ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (child->text(0) == caption && child->data(0, OwnerRole).value<quintptr>() == quintptr(owner))
            source = child;
    }
    {
        // Deleting the field items may change the current item, which calls treeSelected while the
        // tree is half built; m_quiet keeps that call from asking about changes.
        const QScopedValueRollback quiet(m_quiet, true);
        // The current item is about to be deleted with the other fields of this source, so its
        // edit is settled here, while the pane still belongs to it.
        if (source && m_tree->currentItem() && (m_tree->currentItem() == source || m_tree->currentItem()->parent() == source))
            resolveEdit();
        if (!source) {
            source = new QTreeWidgetItem(parent, {caption});
            source->setData(0, OwnerRole, QVariant::fromValue(quintptr(owner)));
        }
        const bool sqlEditor = caption.compare(QLatin1String("SQL Editor"), Qt::CaseInsensitive) == 0;
        source->setData(0, KindRole, int(sqlEditor ? SqlEditorNode : SourceNode));
        source->setIcon(0, style()->standardIcon(sqlEditor ? QStyle::SP_FileDialogContentsView
                                                           : QStyle::SP_FileDialogDetailedView));
        // Stored as a QObject address because destroyed() reports the frame in that form, and
        // sourceGone compares the two.
        source->setData(0, ObjectRole, QVariant::fromValue(quintptr(static_cast<QObject*>(frame))));
        source->setData(0, ReadOnlyRole, readOnly);
        qDeleteAll(source->takeChildren());
        for (const QString& name : fields) {
            auto* field = new QTreeWidgetItem(source, {name});
            field->setData(0, KindRole, int(FieldNode));
            field->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        }
        // The same frame can be shown many times; the unique connection keeps sourceGone from
        // being called several times for one frame.
        connect(frame, &QObject::destroyed, this, &TBlobMainForm::sourceGone, Qt::UniqueConnection);
    }
    // This stands after the quiet block on purpose: leaving another source with an unposted change
    // has to bring up the question.
    m_tree->setCurrentItem(source);
    source->setExpanded(true);
    // setCurrentItem emits nothing if the source was already current, so the dataset and the
    // read-only flag are taken over by this direct call.
    treeSelected();
    // A name that matches no field leaves the source item selected, with an empty pane.
    if (!fieldName.isEmpty())
        for (int i = 0; i < source->childCount(); ++i)
            if (source->child(i)->text(0).compare(fieldName, Qt::CaseInsensitive) == 0)
                m_tree->setCurrentItem(source->child(i));
    show();
    bringToFront();
}

// The edit is resolved before anything is rebound, because resolveEdit works on m_dataset and
// m_pane, which still belong to the item being left.
void TBlobMainForm::treeSelected()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!m_quiet)
        resolveEdit();
    if (!item) {
        setDataset(nullptr, false);
        m_fieldName.clear();
        loadBlob();
        return;
    }
    QTreeWidgetItem* source = kindOf(item) == FieldNode ? item->parent() : item;
    if (kindOf(source) == SourceNode || kindOf(source) == SqlEditorNode) {
        // The source's rows may have been read again since: its dataset is the frame's.
        auto* frame = qobject_cast<TDataFrame*>(pointerOf<QObject>(source));
        setDataset(FrameRowDataset::of(frame), source->data(0, ReadOnlyRole).toBool());
    } else {
        setDataset(nullptr, false);
    }
    m_fieldName = kindOf(item) == FieldNode ? item->text(0) : QString();
    QTreeWidgetItem* top = item;
    while (top->parent())
        top = top->parent();
    SetDatabase(pointerOf<model::TjxDatabase>(top));
    loadBlob();
}

void TBlobMainForm::setDataset(FrameRowDataset* dataset, bool readOnly)
{
    // With an unchanged dataset the connections stay, but the read-only state below is worked out
    // again.
    if (m_dataset != dataset) {
        if (m_dataset)
            disconnect(m_dataset, nullptr, this, nullptr);
        m_dataset = dataset;
        m_navigator->SetDataSource(dataset);
        // A field number of 0 or more reports a change in one column and does not rebuild the
        // pane; a negative one leads to a reload.
        if (dataset)
            connect(dataset, &kito::TkitoDataSet::dataChanged, this, [this](int field) {
                // The rows scrolled or were read again: the pane follows the current row, once
                // a change made on it for the row it showed is posted or dropped.
                if (field >= 0 || !m_dataset || m_dataset->Editing() || m_resolving)
                    return;
                kito::RunGuarded([this] {
                    const QScopedValueRollback resolving(m_resolving, true);
                    resolveEdit();
                    loadBlob();
                });
            });
    }
    // Without a dataset the result is read-only whatever was passed: setDataset(nullptr, false)
    // still sets true. Callers load the pane afterwards, as it takes m_readOnly when it is built.
    setReadOnly(readOnly || !dataset || !dataset->CanModify());
}

void TBlobMainForm::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    m_navigator->SetVisibleButtons(buttonsFor(readOnly));
}

void TBlobMainForm::loadBlob()
{
    // deleteLater lets the old pane finish if one of its own signals is still being handled. Its
    // page index is kept first, so moving to another row stays on the same page.
    if (m_pane) {
        m_page = m_pane->pages()->currentIndex();
        m_pane->deleteLater();
        m_paneHolder->layout()->removeWidget(m_pane);
    }
    ResultModel* rows = m_dataset ? m_dataset->model() : nullptr;
    const int row = m_dataset ? m_dataset->currentRow() : -1;
    // The column is looked up by name on each load, since the rows may have been read again with
    // other columns; a name no longer there gives -1 and an empty pane.
    const int column = rows && !m_fieldName.isEmpty() ? int(rows->fieldNames().indexOf(m_fieldName)) : -1;
    const bool shown = rows && row >= 0 && column >= 0 && IsBlobColumn(rows->columns()[column]);
    m_pane = new TBlobEditorWindow(shown ? rows : nullptr, shown ? row : -1, shown ? column : -1, m_readOnly,
                                   m_paneHolder);
    m_pane->hidePostButtons();
    m_pane->showPage(TBlobEditorWindow::Page(m_page));
    m_paneHolder->layout()->addWidget(m_pane);
    connect(m_pane, &TBlobEditorWindow::edited, this, [this] {
        // A change in a page puts the row into edit, as typing in the grid would.
        if (m_dataset && !m_readOnly && !m_dataset->Editing())
            kito::RunGuarded([this] { m_dataset->Edit(); });
    });
}

// The change can sit in the pane, in the row or in both, and one question covers them. A read-only
// pane does not count as changed.
void TBlobMainForm::resolveEdit()
{
    const bool paneChanged = m_pane && m_pane->changed() && !m_readOnly;
    const bool rowInEdit = m_dataset && m_dataset->Editing();
    if (!paneChanged && !rowInEdit)
        return;
    const int answer =
        kito::KtMessageDlg(QStringLiteral("Save changes?"), kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::YesNo);
    if (answer == kito::ModalResult::Yes) {
        // Post is called directly here and does not pass through the navigator's BeforeAction, so
        // the pane's bytes have to be staged first.
        if (paneChanged)
            m_pane->stage();
        if (m_dataset)
            m_dataset->Post();
    } else {
        if (m_pane)
            m_pane->cancel();
        if (m_dataset)
            m_dataset->Cancel();
    }
}

void TBlobMainForm::dropSource(const QString& caption, const void* owner)
{
    removeSources([&](const QTreeWidgetItem* source) {
        return source->text(0) == caption && source->data(0, OwnerRole).value<quintptr>() == quintptr(owner);
    });
}

// The frame is already down to its QObject part, so its address is compared and nothing else of it
// is used. Its child dataset still exists at this moment and is unbound before the tree changes.
void TBlobMainForm::sourceGone(QObject* frame)
{
    if (m_dataset && m_dataset->parent() == frame)
        setDataset(nullptr, true);
    removeSources([frame](const QTreeWidgetItem* source) { return pointerOf<QObject>(source) == frame; });
}

void TBlobMainForm::removeSources(const std::function<bool(const QTreeWidgetItem* source)>& matches)
{
    {
        const QScopedValueRollback quiet(m_quiet, true);
        // Both loops run backwards because deleting an item moves the ones after it down by one
        // index.
        for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* database = m_tree->topLevelItem(i);
            for (int j = database->childCount() - 1; j >= 0; --j)
                if (matches(database->child(j)))
                    delete database->child(j);
            if (database->childCount() == 0)
                delete database;
        }
    }
    afterRemoval();
}

void TBlobMainForm::afterRemoval()
{
    if (m_tree->topLevelItemCount() == 0) {
        setDataset(nullptr, true);
        m_fieldName.clear();
        loadBlob();
        // Queued, so that the removal that led here returns before the window closes and deletes
        // itself.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    const QScopedValueRollback quiet(m_quiet, true);
    treeSelected();
}

// The base class is asked first, so a close it refuses brings up no question. Answering No
// discards the change and does not keep the window open.
bool TBlobMainForm::FormCloseQuery()
{
    if (!shell::TDBDependForm::FormCloseQuery())
        return false;
    kito::RunGuarded([this] { resolveEdit(); });
    return true;
}

} // namespace data
