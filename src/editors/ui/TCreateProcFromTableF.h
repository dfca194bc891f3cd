#pragma once
// The table procedures wizard: up to four procedures of one table (SELECT returning every row,
// INSERT, UPDATE by key, DELETE by primary key) with their names, columns and generated texts,
// created (or altered, when they exist) in one compile run, optionally granted to PUBLIC. A
// table without a primary key offers no DELETE procedure. UI thread only.
#include "editors/TableWizardTexts.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace model {
class TjxDatabase;
}
namespace sql {
class TEditFrame;
}

namespace editors {

class GeneratedText;
class WizardColumnList;

class TCreateProcFromTableF : public QDialog {
    Q_OBJECT
public:
    explicit TCreateProcFromTableF(QWidget* parent = nullptr);

    void SetDatabase(model::TjxDatabase* database);
    void SetTableName(const QString& table);
    // Reads the columns and the key and generates the texts; false (with the message shown)
    // without a database, a table or its columns.
    bool Prepare();
    // Compiles the ticked procedures; closes with OK when the run succeeded.
    void actCreateExecute();

    QCheckBox* procedureCheck(WizardProcedure kind) const { return m_pages[size_t(kind)].check; }
    QLineEdit* nameEdit(WizardProcedure kind) const { return m_pages[size_t(kind)].name; }
    WizardColumnList* columnList(WizardProcedure kind) const { return m_pages[size_t(kind)].list; }
    sql::TEditFrame* textEditor(WizardProcedure kind) const;
    QCheckBox* grantCheck() const { return m_grants; }
    QAction* createAction() const { return m_create; }

private:
    struct Page {
        QWidget* page = nullptr;
        QCheckBox* check = nullptr;
        QLineEdit* name = nullptr;
        WizardColumnList* list = nullptr;
        GeneratedText* text = nullptr;
    };
    void buildPage(WizardProcedure kind, const char* pageName, const char* caption, const char* checkName,
                   const char* checkText, const char* nameEdit, const char* nameLabel, const char* listName);
    void regenerate(WizardProcedure kind);
    QString format(const QString& name) const;
    void updateCase();
    void updateActions();

    model::TjxDatabase* m_database = nullptr;
    int m_dialect = 1;
    QString m_table;
    QList<WizardColumn> m_columns;
    bool m_ready = false;
    std::array<Page, 4> m_pages;
    QTabWidget* m_tabs = nullptr;
    QCheckBox* m_grants = nullptr;
    QAction* m_create = nullptr;
};

// Opens the wizard on the table; true when the procedures were created.
bool CreateProceduresForTable(model::TjxDatabase* database, const QString& table);

} // namespace editors
