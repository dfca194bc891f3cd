#pragma once
// The editor window of one exception: name, message, description and its CREATE EXCEPTION
// text. Compiling creates it, changes its message, or renames it (drop and create in one run,
// so an exception still raised somewhere keeps its name). Holds the database's
// exception-messages connection while it shows an existing exception. UI thread only.
#include "shell/ui/TDBDependForm.h"

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace editors {

class TDependenceFrame;

class TViewExcForm : public shell::TDBDependForm {
    Q_OBJECT
public:
    explicit TViewExcForm(QWidget* parent = nullptr);

    int GetWindowKind() const override { return 6; }
    int GetPluginObjectKind() const override { return 7; }
    void OpenExisting(const QString& name, model::TjxDatabase* database) override;
    void OpenNew(const QString& name, model::TjxDatabase* database) override;
    bool Compile() override;
    QString EditedObjectName() const override;
    bool SaveDescription() override;
    void Print() override {}
    void RefreshObject() override;
    void LoadDescription() override;

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* textEdit() const { return m_text; }
    QPlainTextEdit* descriptionMemo() const { return m_description; }
    QString DDLText() const;

protected:
    void FormClose() override;

private:
    void acquireMessages();

    QTabWidget* m_pages = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_text = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPlainTextEdit* m_ddl = nullptr;
    QWidget* m_dependenciesPanel = nullptr;
    TDependenceFrame* m_dependencies = nullptr;
    bool m_loading = false;
    bool m_holdsMessages = false;
};

TViewExcForm* OpenExceptionEditor(const QString& name, model::TjxDatabase* database);
TViewExcForm* NewExceptionEditor(model::TjxDatabase* database);

} // namespace editors
