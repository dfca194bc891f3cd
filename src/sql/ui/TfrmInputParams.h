#pragma once
// "Input Parameters ": one row per parameter, its name (with its type when asked), an editor
// chosen by the parameter's type and a "Null" check box; typing unchecks "Null". Whole numbers
// and NUMERIC/DECIMAL are edited and stored as exact text (with a point), floating types as
// numbers; both number boxes read the locale's decimal separator and a point alike and keep
// every key typed. Dates and times are edited in a date-and-time frame, BOOLEAN as True/False.
// The values are written back only on OK. Opened window-modal without a nested event loop: the
// caller continues in `done`.
#include "model/TjxParamsList.h"
#include "sql/SqlEditorRules.h"
#include "sql/SqlQueryRunner.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;

namespace kito {
class TkitoEdit;
}

namespace sql {

class TfrmInputParams : public QDialog {
    Q_OBJECT
public:
    TfrmInputParams(model::TjxParamsList& parameters, bool showTypes, QWidget* parent);

    // The editor of parameter i: a typed box (kito::TkitoEdit: whole numbers and floats with the
    // calculator button, NUMERIC/DECIMAL and texts without), a TDateTimeEditFrame or a QComboBox; null for a
    // type without one.
    QWidget* editor(int index) const { return m_editors.value(index); }
    QCheckBox* nullCheckBox(int index) const { return m_nulls.value(index); }
    QWidget* captionLabel(int index) const { return m_captions.value(index); }
    int captionWidth() const { return m_captionWidth; }

    void storeValues();
    // OK: refused, with the parameter and the text named and the focus on its editor, while a
    // number editor (not ticked Null) holds a text that is not a complete number of its kind.
    void accept() override;

    // Why the text of a text box (parameter `index`) is no value its parameter takes; empty when
    // it is. Checked on OK like the number boxes.
    std::function<QString(int index, const QString& text)> TextProblem;

private:
    void BuildEditors();
    QWidget* createEditor(int index, QWidget* parent);
    void EditControlChange(QObject* sender);
    // The typed box of parameter i; null for the other editors.
    kito::TkitoEdit* lineEdit(int index) const;

    model::TjxParamsList& m_parameters;
    bool m_showTypes = false;
    QList<QWidget*> m_editors;
    QList<QCheckBox*> m_nulls;
    QList<QWidget*> m_captions;
    int m_captionWidth = 0;
};

// Calls `done(true)` at once when the list is empty; otherwise shows the dialog and calls
// `done` with whether it closed with OK (the values are stored before). The list must live
// until `done` runs.
void ShowInputParamsDialog(model::TjxParamsList& parameters, bool showTypes, QWidget* parent,
                           std::function<void(bool accepted)> done);
// The SQL editor's parameters: VARCHAR(1000) entries edited as text.
void ShowInputParamsDialog(QList<QueryParameter>& parameters, QWidget* parent, std::function<void(bool accepted)> done);

} // namespace sql
