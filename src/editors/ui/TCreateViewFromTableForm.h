#pragma once
// The table view wizard: a view selecting the chosen columns of one table, its name and the
// generated CREATE VIEW text, created through the compile sequence. Typing in the text does not
// regenerate it; a change of name or columns after a hand edit asks first. UI thread only.
#include "editors/TableWizardTexts.h"

#include <QDialog>

class QLineEdit;

namespace model {
class TjxDatabase;
}
namespace sql {
class TEditFrame;
}

namespace editors {

class GeneratedText;
class WizardColumnList;

class TCreateViewFromTableForm : public QDialog {
    Q_OBJECT
public:
    explicit TCreateViewFromTableForm(QWidget* parent = nullptr);

    void SetDatabase(model::TjxDatabase* database);
    void SetTableName(const QString& table);
    // Reads the columns and generates the text; false (with the message shown) without a
    // database, a table or its columns.
    bool Prepare();
    void actCreateExecute();

    QLineEdit* viewNameEdit() const { return m_viewName; }
    WizardColumnList* columnList() const { return m_fields; }
    sql::TEditFrame* textEditor() const;
    QAction* createAction() const { return m_create; }

private:
    void regenerate();
    QString format(const QString& name) const;

    model::TjxDatabase* m_database = nullptr;
    int m_dialect = 3;
    QString m_table;
    bool m_ready = false;
    QLineEdit* m_viewName = nullptr;
    WizardColumnList* m_fields = nullptr;
    GeneratedText* m_text = nullptr;
    QAction* m_create = nullptr;
};

// Opens the wizard on the table; true when the view was created.
bool CreateViewForTable(model::TjxDatabase* database, const QString& table);

} // namespace editors
