#pragma once
// The parts the table wizards share: the check-box list of a table's columns (name and type,
// with Select All, Unselect All and Invert Selection on its menu), and the editor of a generated
// text that remembers a hand edit and asks before a new generated text replaces it.
// UI thread only.
#include "editors/TableWizardTexts.h"

#include <QObject>
#include <QTreeWidget>
#include <functional>
#include <optional>

class QDialog;

class QLineEdit;

namespace model {
class TjxDatabase;
}

namespace sql {
class TEditFrame;
}

namespace editors {

// The table's columns for a wizard; without a database, a table or its columns the message
// "Invalid database or table name!" is shown and nothing comes back.
std::optional<QList<WizardColumn>> ReadWizardColumns(model::TjxDatabase* database, const QString& table);

// Creates the wizard, sets the database, then the table, and shows it modally once it is
// prepared; true when it closed with OK.
bool RunWizardDialog(QDialog& dialog);
template <typename Wizard>
bool RunTableWizard(model::TjxDatabase* database, const QString& table)
{
    Wizard dialog;
    dialog.SetDatabase(database);
    dialog.SetTableName(table);
    return dialog.Prepare() && RunWizardDialog(dialog);
}

// Turns what is typed into the edit to upper case while `active` answers true (the dialects
// that know no quoted names).
void KeepUpperCase(QLineEdit* edit, std::function<bool()> active);

class WizardColumnList : public QTreeWidget {
    Q_OBJECT
public:
    explicit WizardColumnList(QWidget* parent = nullptr);

    // One item per column, ticked as the column says.
    void setColumns(const QList<WizardColumn>& columns);
    // The columns with the ticks of the list.
    QList<WizardColumn> columns() const;
    enum class Ticks { All, None, Invert };
    void SetAllChecks(Ticks ticks);

signals:
    void checksChanged();

private:
    QList<WizardColumn> m_columns;
    bool m_filling = false;
};

class GeneratedText : public QObject {
    Q_OBJECT
public:
    // `what` names the text in the question ("SELECT procedure").
    GeneratedText(sql::TEditFrame* editor, const QString& what, QObject* parent = nullptr);

    // Shows the generated text; after a hand edit only when the user agrees.
    void setGenerated(const QString& text);
    bool handEdited() const { return m_handEdited; }
    sql::TEditFrame* editor() const { return m_editor; }

private:
    sql::TEditFrame* m_editor;
    QString m_what;
    bool m_setting = false;
    bool m_handEdited = false;
};

} // namespace editors
