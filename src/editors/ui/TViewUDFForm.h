#pragma once
// The editor window of one function. An external function shows its declaration in boxes
// (name, entry point, library, return type and mechanism, argument types) and is changed by
// dropping and declaring it again in one compile run; a PSQL function is edited as its CREATE
// FUNCTION text and compiled as CREATE OR ALTER FUNCTION. A new function is either, chosen in
// the Kind box until its first compile. UI thread only; deletes itself when closed.
#include "shell/ui/TDBDependForm.h"

#include "editors/SmallObjectDDL.h"

#include <QMap>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace sql {
class TDDLFrame;
class TEditFrame;
} // namespace sql

namespace editors {

class TViewUDFForm : public shell::TDBDependForm {
    Q_OBJECT
public:
    explicit TViewUDFForm(QWidget* parent = nullptr);

    enum Page { UDFPage, DescriptionPage, DDLPage };
    enum class FunctionKind { External, Psql };

    QTabWidget* Pages = nullptr;
    QComboBox* KindC = nullptr;
    QLineEdit* NameE = nullptr;
    QLineEdit* EntryPointE = nullptr;
    QLineEdit* LibraryE = nullptr;
    QLineEdit* ReturnsE = nullptr;
    QComboBox* ByC = nullptr;
    QListWidget* ParamsL = nullptr;
    QPushButton* AddB = nullptr;
    QPushButton* DeleteB = nullptr;
    sql::TEditFrame* TextFm = nullptr;
    QPlainTextEdit* DescM = nullptr;
    sql::TDDLFrame* DDLFm = nullptr;

    int GetWindowKind() const override { return 7; }
    int GetPluginObjectKind() const override { return 8; }
    void OpenExisting(const QString& name, model::TjxDatabase* database) override;
    void OpenNew(const QString& name, model::TjxDatabase* database) override;
    bool Compile() override;
    bool SaveDescription() override;
    // No report of functions: the Print button is hidden.
    void Print() override {}
    void RefreshObject() override;
    void LoadDescription() override;
    void SaveFormState(model::TaggedStream& stream) override;
    void LoadFormState(const QByteArray& state) override;

    FunctionKind kind() const { return m_kind; }
    // A new function only: which kind it is (the Kind box).
    void setNewKind(FunctionKind kind);
    // The declaration the boxes stand for, and its DECLARE EXTERNAL FUNCTION text.
    UDFDeclaration declaration() const;
    QString declareText() const;
    // ALTER EXTERNAL FUNCTION when the declaration differs from the loaded one only in its
    // library or entry point; nothing otherwise.
    std::optional<QString> libraryAlterText(const std::function<QString(const QString&)>& quote) const;
    // Loads the boxes or the text from the server; skipped while the window holds changes.
    void LoadUDF();
    void AddBClick();
    void DeleteBClick();

private:
    void createUDFPage();
    void showKind(FunctionKind kind);
    void markModified();
    bool compileExternal(model::TjxDatabase& database);
    bool compilePsql(model::TjxDatabase& database);
    void compiled(bool done, const QString& name, bool created);
    model::ObjectKind definitionKind() const;
    void expectDefinitions(model::TCompileSequence& sequence, const QString& name);

    QStackedWidget* m_kindPages = nullptr;
    QWidget* m_externalPage = nullptr;
    FunctionKind m_kind = FunctionKind::External;
    bool m_loading = false;
    // Whether the memo holds the stored description (it is read when its page shows).
    bool m_descriptionLoaded = false;
    // The external function's declaration as it was read.
    std::optional<UDFDeclaration> m_loadedDeclaration;
    QMap<quint16, QByteArray> m_stateBlocks;
};

// Brings the function's open editor to the front, or opens one when the database's function
// names hold the name; a name they do not hold opens nothing.
TViewUDFForm* OpenUDFEditor(const QString& name, model::TjxDatabase* database);
TViewUDFForm* NewUDFEditor(model::TjxDatabase* database);

// Registers the function editor for external and PSQL functions; New on a PSQL function starts
// a PSQL one.
void registerFunctionEditor();

} // namespace editors
