#pragma once
// The base of every window bound to one object of one database: the window toolbar (Compile,
// Save description, Print, Help on SQL, object selector), the three flags modified / exists /
// description saved, the question before a window with unsaved changes closes, and the
// contract by which editors open, compile, describe, print and refresh their object.
#include "TjxChildForm.h"

#include "model/LoadedDefinitions.h"

#include <QStringList>
#include <functional>

class QComboBox;
class QUrl;

namespace model {
class TCompileSequence;
}
class QTabWidget;
class QToolBar;

namespace shell {

class TDBDependForm : public TjxChildForm {
    Q_OBJECT
public:
    explicit TDBDependForm(QWidget* parent = nullptr);
    ~TDBDependForm() override;

    bool Modified() const { return m_modified; }
    bool Exists() const { return m_exists; }
    void setExists(bool exists) { m_exists = exists; }
    bool DescriptionSaved() const { return m_descriptionSaved; }
    QStringList CompiledText;
    QTabWidget* PluginPages = nullptr;

    void SetObjectName(const QString& name) override;
    void SetDatabase(model::TjxDatabase* database) override;
    void ObjectChanged(const QString& objectName, int objectType, int partCode) override;
    void LocalizeControls() override;

    // The name the object is to have as the user typed it (a new one's placeholder until then):
    // the questions about saving it name it so.
    virtual QString EditedObjectName() const { return GetObjectName(); }
    virtual void UpdateToolbarCaption();
    virtual void UpdateCaption();
    virtual int GetPluginObjectKind() const = 0;
    virtual void SetModified(bool modified);
    virtual bool GetSourceText(QStringList& lines) const;
    virtual bool GetDescriptionText(QStringList& lines) const;
    virtual void SetSourceText(const QStringList& lines);
    virtual void SetDescriptionText(const QStringList& lines);
    virtual void UpdateToolbar();
    virtual QString SQLHelpKeyword() const;
    // The names the object combo offers: the database's cached names of the window's kind.
    virtual QStringList ObjectNamesOfKind(int kind) const;
    // Grants the window's object (grantee kind = window kind) what its SQL text uses.
    virtual void AddAutoGrants(model::TCompileSequence& sequence, const QString& sqlText);
    virtual void OpenExisting(const QString& name, model::TjxDatabase* database);
    virtual void OpenNew(const QString& name, model::TjxDatabase* database);
    virtual bool Compile() = 0;
    virtual bool SaveDescription() = 0;
    virtual void Print() = 0;
    virtual void RefreshObject();
    // Before the window lets go of what it shows to read it afresh: true when it may now. False
    // when it keeps what it holds (it has said why) or settles it first, running then once that
    // is done.
    virtual bool settleBeforeRefresh(const std::function<void()>& then) { Q_UNUSED(then); return true; }
    virtual void LoadDescription() = 0;

    void SetDescriptionSaved(bool saved);

    // What the window read of the definitions its compiles write whole.
    model::LoadedDefinitions& loadedDefinitions() { return m_definitions; }
    // Reads the stored definition (or description) of the window's object: called before the
    // window reads what it shows of it.
    void NoteLoadedDefinition(model::ObjectKind kind, model::DefinitionPart part = model::DefinitionPart::Whole);
    // The sequence writes the window's object: it runs only while the stored definition is the
    // one the window read, and what it writes is what the window holds after the commit. Under
    // another name (a new object, a copy, a rename) the old one is not checked: a rename that
    // drops the old object expects it under its own name as well.
    void ExpectLoadedDefinition(model::TCompileSequence& sequence, model::ObjectKind kind, const QString& writtenName,
                                model::DefinitionPart part = model::DefinitionPart::Whole);
    // Drops the window's edits and reads its object again (the user chose to see what another
    // connection stored).
    virtual void ReloadObject();
    void UpdateObjectCombo();
    // With object descriptions shown, the explorer shows these lines after the object's name.
    void UpdateExplorerDescription(const QStringList& lines);
    // The installed SQL reference ("help/sqlreference.htm"), or empty: then "Help on SQL" is off.
    static QString SQLReferenceFile();
    static QUrl SQLHelpUrl(const QString& referenceFile, const QString& keyword);
    void SQLHelpAExecute();
    void quickSave() override;

    QToolBar* ChildToolbar() const { return m_toolbar; }
    QComboBox* ObjectC() const { return m_objectCombo; }

    void ObjectCompileAExecute();
    void ObjectSaveDescAExecute();

    // "Save changes?" is asked in the first pass of a command that takes several windows away
    // and its answer kept: the window closes, compiling or saving on Yes, only once every other
    // window has answered.
    bool answerCloseFirst() override;
    void forgetCloseAnswer() override { m_closeAnswer = {}; }
    bool keepsCloseAnswer() const override;

protected:
    bool FormCloseQuery() override;
    void FormClose() override;
    void FormShow() override;
    void FormActivate() override;

private:
    void createToolbar();
    // The compile of "Save changes?" on close; false, with the reason told, when it failed or
    // was refused.
    bool compileBeforeClose();
    // Asks "Save changes?" when the window needs it, once for a close: the answer is kept until
    // the close acts on it. False for Cancel.
    bool askCloseQuestion();
    // Rebuilds the plug-ins' toolbar buttons and tab pages for the window's object kind.
    void attachPlugins();
public:
    // The object combo box's choice: the window shows that object.
    void ObjectCClick(int index);

private:

    QToolBar* m_toolbar = nullptr;
    QComboBox* m_objectCombo = nullptr;
    bool m_modified = false;
    bool m_exists = false;
    bool m_descriptionSaved = true;
    bool m_leftDatabase = false;
    // The answer to "Save changes?" kept for the close that asked it.
    struct KeptCloseAnswer {
        bool asked = false;
        bool needed = false; // the window had a question to ask
        int result = 0; // a message-box result
        bool doNotAsk = false;
    };
    KeptCloseAnswer m_closeAnswer;
    model::LoadedDefinitions m_definitions;
};

// The database's quick-save folder when one is set and exists; empty otherwise.
QString QuickSaveFolder(const TDBDependForm* window);
// Writes "<name>.sql" and "<name>.description" into the database's quick-save folder.
void QuickSaveObject(TDBDependForm* window);
// Asks, then loads them back; nothing without a usable quick-save folder.
void QuickLoadObject(TDBDependForm* window);

} // namespace shell
