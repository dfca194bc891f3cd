/*
 * Free functions that act on the windows, editors and memos passed to them and keep no state of
 * their own. A failed compile goes through ShowCompileError, which fills the Messages pane, shows
 * the picture and marks the line; HideEditorMessages undoes the pane's part. Menu items are added
 * once by AddEditorFileItems and refreshed by UpdateEditorFileItems each time the menu opens.
 * Descriptions are read, shown and saved here too, with the window's saved mark following the
 * outcome of the save.
 */
#include "ObjectTextPages.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/DependencyReader.h"
#include "model/ObjectCodes.h"
#include "model/TCompileStatement.h"
#include "model/TjxDatabase.h"
#include "model/TjxDependenciesList.h"
#include "model/ObjectKind.h"
#include "model/Options.h"
#include "model/SqlTextRule.h"
#include "model/TCompileSequence.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TjxChildWithError.h"
#include "sql/ui/TCaptureSnippetForm.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "kito/ui/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace editors {

// The picture is built the first time it is to be shown; hiding one that was never made does
// nothing. Building it swaps the pane's widget for a holder with the picture at the left and the
// former widget taking the remaining width, so from then on pane.widget() is the holder and no
// longer the messages control.
void ShowErrorPicture(QDockWidget& pane, bool show)
{
    QLabel* picture = ErrorPicture(pane);
    if (!picture) {
        if (!show)
            return;
        QWidget* messages = pane.widget();
        auto* holder = new QWidget(&pane);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        picture = new QLabel(holder);
        picture->setObjectName(QStringLiteral("ErrorPicture"));
        picture->setFixedWidth(40);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
        layout->addWidget(picture);
        pane.setWidget(holder);
        // The dock hid the messages when they stopped being its widget: they show again beside
        // the picture, or the server's error text would never be seen.
        if (messages) {
            layout->addWidget(messages, 1);
            messages->show();
        }
    }
    picture->setVisible(show);
}

// The lookup is by object name through all descendants, so it finds the label inside the holder.
// The name must match the one ShowErrorPicture sets, or each shown error would add another
// picture.
QLabel* ErrorPicture(const QDockWidget& pane)
{
    return pane.findChild<QLabel*>(QStringLiteral("ErrorPicture"));
}

void UpdateEditorFileItems(shell::TDBDependForm& window, sql::TEditFrame& editor)
{
    const bool quick = !shell::QuickSaveFolder(&window).isEmpty();
    for (const char* name : {"QuickSave1", "QuickLoad1"}) {
        QAction* item = editor.action(QLatin1String(name));
        item->setEnabled(quick);
        item->setToolTip(quick ? item->text()
                               : item->text() + QStringLiteral(": set an existing quick-save folder in the "
                                                               "database's registration first"));
    }
    // This item is found in the menu by name, since AddEditorFileItems creates it there and the
    // frame does not supply it; until then the block is skipped.
    if (QAction* capture = editor.popupMenu()->findChild<QAction*>(QStringLiteral("CaptureSnippetA"))) {
        const bool selected = editor.EditM->hasSelectedText();
        capture->setEnabled(selected);
        capture->setToolTip(selected ? capture->text() : capture->text() + QStringLiteral(": select the text first"));
    }
}

// Call this once per editor: a second call would append the added items again and connect the menu
// twice.
void AddEditorFileItems(shell::TDBDependForm& window, sql::TEditFrame& editor)
{
    QMenu* menu = editor.popupMenu();
    menu->setToolTipsVisible(true);
    // The menu item forwards to the window's own command and copies its enabled state when the
    // menu opens. A window without that command gets no item.
    if (QAction* saveDescription = window.objectAction(QStringLiteral("ObjectSaveDescA"))) {
        auto* documentation = new QAction(QStringLiteral("Save &Documentation"), menu);
        documentation->setObjectName(QStringLiteral("SaveDocumentationA"));
        QObject::connect(documentation, &QAction::triggered, saveDescription, &QAction::trigger);
        QObject::connect(menu, &QMenu::aboutToShow, documentation,
                         [documentation, saveDescription] { documentation->setEnabled(saveDescription->isEnabled()); });
        menu->addAction(documentation);
    }
    // The frame's menu holds the quick items hidden until a window keeps quick saves.
    for (const char* name : {"QuickSave1", "QuickLoad1"})
        editor.action(QLatin1String(name))->setVisible(true);
    auto* capture = new QAction(QStringLiteral("Capture Code Snippet..."), menu);
    capture->setObjectName(QStringLiteral("CaptureSnippetA"));
    QObject::connect(capture, &QAction::triggered, &editor, [&editor] { sql::CaptureCodeSnippet(editor); });
    menu->addAction(capture);
    QObject::connect(menu, &QMenu::aboutToShow, &window, [&window, &editor] { UpdateEditorFileItems(window, editor); });
    // Sets the state right away, so the items are correct before the menu has opened for the first
    // time.
    UpdateEditorFileItems(window, editor);
}

void ShowEditorMessage(shell::TjxChildWithError& window, const QString& text)
{
    window.ErrorWindow()->show();
    window.ErrorM()->setPlainText(text);
}

void HideEditorMessages(shell::TjxChildWithError& window)
{
    // Passing false never builds the picture, so clearing a pane that has shown no error leaves
    // its layout alone.
    ShowErrorPicture(*window.ErrorWindow(), false);
    window.ErrorM()->clear();
    window.ErrorWindow()->hide();
}

void ShowCompileError(shell::TjxChildWithError& window, sql::TEditFrame& editor, const model::TCompileStatement& step,
                      int headerLineCount)
{
    ShowEditorMessage(window, step.ErrorMessage);
    ShowErrorPicture(*window.ErrorWindow(), true);
    if (step.ErrorLine > 0 && step.ErrorColumn > 0) {
        const int line = step.ErrorLine - headerLineCount;
        if (line > 0)
            editor.EditM->SetErrorLine(line, step.ErrorColumn);
    }
    shell::PlaySoundEvent(QStringLiteral("Error"));
}

QTreeWidget* CreateReadOnlyList(QWidget* parent, const QString& objectName, const QStringList& captions)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setHeaderLabels(captions);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setRootIsDecorated(true);
    list->header()->setStretchLastSection(true);
    // The last column is left out because it stretches to fill the list: of three captions,
    // columns 0 and 1 get 180 pixels.
    for (int column = 0; column + 1 < captions.size(); ++column)
        list->header()->resizeSection(column, 180);
    return list;
}

QString EditorLineBreaks(QString text)
{
    return model::lineFeedBreaks(text);
}

bool SaveObjectDescription(shell::TDBDependForm& window, const QPlainTextEdit& memo, model::ObjectKind kind,
                           const QString& notCompiledMessage)
{
    model::TjxDatabase* database = window.GetDatabase();
    // Both a missing database and an uncompiled object end here with the message, before any
    // sequence is built, and the window's saved mark stays as it was.
    if (!database || !window.Exists()) {
        kito::ShowInfoMsg(notCompiledMessage);
        return false;
    }
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    sequence.AddDescription(window.GetObjectName(), kind, lines);
    window.ExpectLoadedDefinition(sequence, kind, window.GetObjectName(), model::DefinitionPart::Description);
    const bool saved =
        shell::RunDatabaseSequence(sequence, QStringLiteral("Setting description..."), *database, &window);
    // A failed run marks the description unsaved, so the memo's text still counts as a pending
    // edit. The explorer is updated only with what the server accepted.
    window.SetDescriptionSaved(saved);
    if (saved)
        window.UpdateExplorerDescription(lines);
    return saved;
}

// Setting the text emits textChanged, so a caller that tracks edits has to suppress its handler
// around this call, as ObjectSourceParts::showDescription does.
void ShowObjectDescription(QPlainTextEdit& memo, const QString& text)
{
    memo.setPlainText(text);
    memo.setLineWrapMode(model::GlobalOptions().DescriptionWordWrap ? QPlainTextEdit::WidgetWidth
                                                                     : QPlainTextEdit::NoWrap);
}

// No session, no matching row and an empty description all give the same empty text, so a caller
// cannot tell them apart.
QString ReadViewDescription(model::TjxDatabase& database, const QString& view)
{
    QString text;
    if (model::CatalogueSession* session = database.catalogueSession())
        session->readOne(QStringLiteral("select RDB$DESCRIPTION from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
                         {view}, [&text](const model::CatalogueRow& row) { text = row.blobText(0); });
    return text;
}

// The index may come from a state stored when the window had other pages, so it is checked fully:
// with 4 pages, -1 and 4 are both ignored. A null tab widget is accepted too.
void ActivateSavedPage(QTabWidget* pages, int page)
{
    if (pages && page >= 0 && page < pages->count() && pages->isTabVisible(page) && pages->isTabEnabled(page))
        pages->setCurrentIndex(page);
}

} // namespace editors
