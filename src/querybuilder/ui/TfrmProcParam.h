#pragma once
// "Procedure parameter": the value of one input parameter of a procedure box. "Undefined value"
// leaves the parameter a ":NAME" placeholder, "Null" passes NULL, otherwise the editor the
// parameter's type takes gives the value: a number box, a text box, a date-and-time frame or a
// True/False choice. OK refuses a value that does not convert, or a defined value of a type
// without an editor, naming the parameter; the row changes only on OK.
#include "querybuilder/TnoxJXTable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kito {
class TkitoEdit;
}

namespace sql {
class TDateTimeEditFrame;
}

namespace querybuilder {

class TfrmProcParam : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProcParam(QWidget* parent = nullptr);

    enum class EditorKind { None, Number, Text, DateTime, Boolean };

    void SetItem(TnoxJXListItem* row);
    EditorKind editorKind() const { return m_kind; }

    QLabel* lblName = nullptr;
    QCheckBox* chUndefined = nullptr;
    QCheckBox* chIsNull = nullptr;
    // The editor of the parameter's kind; null for the others.
    kito::TkitoEdit* numberEdit = nullptr;
    QPlainTextEdit* textEdit = nullptr;
    sql::TDateTimeEditFrame* dateTimeEdit = nullptr;
    QComboBox* booleanBox = nullptr;

    // Stores the dialog's answer into the row; false (the row unchanged, a message shown) when
    // the value cannot be stored.
    bool storeValue();

    void accept() override;

private:
    void updateEnabling();
    QWidget* editor() const;

    TnoxJXListItem* m_row = nullptr;
    EditorKind m_kind = EditorKind::None;
};

// The editor a parameter of that value type gets.
TfrmProcParam::EditorKind ProcParamEditorKind(kito::TFieldType type);

} // namespace querybuilder
