#pragma once
// The "Modify variable" dialog of the debugger: one editor fitting the variable's type (a text
// line for numbers, which keeps BIGINT and NUMERIC(18,s) exact, a text line for strings, the
// date-and-time box for dates and times, a choice for BOOLEAN; none for BLOBs) and "&Null".
// A value that does not fit the type keeps the dialog open with the reason. UI thread only.
#include "sql/DebugVariables.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace sql {

class TDateTimeEditFrame;

class TfrmModifyVar : public QDialog {
    Q_OBJECT
public:
    TfrmModifyVar(const TVarInfo& variable, QWidget* parent = nullptr);

    QLabel* pVarName = nullptr;
    QLineEdit* ceNumEdit = nullptr;
    QLineEdit* eStringEdit = nullptr;
    TDateTimeEditFrame* dtf = nullptr;
    QComboBox* cbBoolean = nullptr;
    QCheckBox* cbNull = nullptr;
    QLabel* lError = nullptr;

    // The value the dialog holds now; nothing (and the reason in lError) when it does not fit.
    std::optional<fb::ParameterValue> value();
    void accept() override;

private:
    TVarInfo m_variable;
};

// Shows the dialog window-modal without waiting; "&Modify" hands the new value to accepted,
// "Cancel" changes nothing.
void ShowModifyVarDialog(const TVarInfo& variable, QWidget* parent,
                         std::function<void(const fb::ParameterValue& value)> accepted);

} // namespace sql
