#pragma once
// "Input Parameters ": one row per parameter of a statement, its name, a text editor and a
// "Null" check box; typing unchecks "Null". The values are written back only on OK. Opened
// window-modal without a nested event loop: the caller continues in `done`.
#include "sql/SqlQueryRunner.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;

namespace sql {

class TfrmInputParams : public QDialog {
    Q_OBJECT
public:
    TfrmInputParams(QList<QueryParameter>& parameters, QWidget* parent);

    QLineEdit* editor(int index) const { return m_editors.value(index); }
    QCheckBox* nullCheckBox(int index) const { return m_nulls.value(index); }
    int captionWidth() const { return m_captionWidth; }

    void storeValues();

private:
    QList<QueryParameter>& m_parameters;
    QList<QLineEdit*> m_editors;
    QList<QCheckBox*> m_nulls;
    int m_captionWidth = 0;
};

// Calls `done(true)` at once when the list is empty; otherwise shows the dialog and calls
// `done` with whether it closed with OK (the values are stored before).
void ShowInputParamsDialog(QList<QueryParameter>& parameters, QWidget* parent, std::function<void(bool accepted)> done);

} // namespace sql
