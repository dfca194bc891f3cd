#pragma once
// The editor window of one view: its whole CREATE VIEW statement as text, compiled for an
// existing view as one ALTER VIEW (so that its triggers, the grants on it and those it holds,
// and the objects that use it stay), with its description and automatic grants after it; errors
// are marked on their line. Read-only pages list the view's fields, dependencies and triggers.
// UI thread only; deletes itself when closed.
#include <QMap>
#include "DataPageSlot.h"
#include "ObjectSourceWindow.h"
#include "shell/ui/TjxChildWithError.h"

class QAction;
class QTabWidget;
class QTreeWidget;

namespace sql {
class TEditFrame;
}

namespace editors {

class TDependenceFrame;
class TFieldsFrame;
class TTriggersFrame;

class TViewViewForm : public ObjectSourceWindow<shell::TjxChildWithError> {
    Q_OBJECT
public:
    explicit TViewViewForm(QWidget* parent = nullptr);
    ~TViewViewForm() override;

    enum Page { SQLPage, FieldsPage, DependenciesPage, TriggersPage, DataPage, DescriptionPage };

    QTabWidget* Pages = nullptr;
    QWidget* FieldsP = nullptr;
    TFieldsFrame* FieldsFm = nullptr;
    QWidget* DependenciesP = nullptr;
    TDependenceFrame* DependenciesFm = nullptr;
    QWidget* DataP = nullptr;
    const DataPageSlot& dataPage() const { return m_data; }
    QWidget* TriggersP = nullptr;
    TTriggersFrame* TriggersFm = nullptr;

    void SetDatabase(model::TjxDatabase* database) override;
    void OpenNew(const QString& name, model::TjxDatabase* database) override;
    bool Compile() override;
    void RefreshObject() override;
    void LoadDescription() override;
    void SaveFormState(model::TaggedStream& stream) override;
    void LoadFormState(const QByteArray& state) override;
    void LocalizeControls() override;

    // The view's DDL from the server, for a named view without unsaved edits.
    void LoadViewText();
    // Replaces the editor's text (a new view's text from elsewhere).
    void SetViewText(const QString& text);
    QAction* action(const QString& name) const;
    void AutoGrantsExecute();

protected:
    // An edit of the data page not posted yet is asked about before the window's own question,
    // and posted or dropped only once both are answered; a text its field refuses keeps the
    // window open.
    bool FormCloseQuery() override;
    // Closing commits the data page's open transaction. A command that takes several windows
    // away asks about the page's edit first and closes this window after those that may still
    // refuse, so that nothing is committed for a command that another window stopped.
    bool answerCloseFirst() override;
    void forgetCloseAnswer() override;
    bool keepsCloseAnswer() const override;
    bool closesWhenWorkEnds() const override { return m_data.closesWhenCommitted(); }

private:
    void createPages();
    void createActions();
    void updateActions();
    // Frees the fields, triggers and dependencies frames, keeping their states.
    void freeFrames();
    void setText(const QString& text);

    // The window state's blocks, kept between loading and saving the state.
    QMap<quint16, QByteArray> m_stateBlocks;
    DataPageSlot m_data;
};

TViewViewForm* OpenViewEditor(const QString& name, model::TjxDatabase* database);
// A new view; a given text replaces the template.
TViewViewForm* NewViewEditor(model::TjxDatabase* database, const QString& text = {});
// A new view over a query's result columns and select text.
TViewViewForm* CreateViewFromQuery(model::TjxDatabase* database, const QStringList& columns, const QString& selectText);

void registerViewEditor();
// The trigger editor (its table-trigger hook included) and the view editor with its query hook.
void registerTriggerAndViewEditors();

} // namespace editors
