#pragma once
// "Warning!": the procedures and triggers that call a procedure whose number of input
// parameters changed, with "Compile anyway", "Cancel", the list's copy to the clipboard and
// the "Recompile dependencies" choice. Modal; UI thread only.
#include "editors/ProcedureSource.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QTreeWidget;

namespace editors {

class TfrmParamsWarning : public QDialog {
    Q_OBJECT
public:
    TfrmParamsWarning(const QList<Dependant>& dependants, QWidget* parent = nullptr);
    QTreeWidget* list() const { return m_list; }
    QCheckBox* recompileCheck() const { return m_recompile; }
    // Every row's caption followed by a line break.
    QString listText() const;

private:
    QTreeWidget* m_list;
    QCheckBox* m_recompile;
};

// True at once without dependants; else shows the dialog and answers "Compile anyway", which
// also stores the check box in the "Recompile Dependencies" option.
bool ShowParamsWarning(const QString& procedure, const QList<Dependant>& dependants, QWidget* parent);

// Tests answer the dialog through this instead of a person (the dialog's result code).
using ParamsWarningRunner = std::function<int(TfrmParamsWarning& dialog)>;
ParamsWarningRunner setParamsWarningRunner(ParamsWarningRunner runner);

} // namespace editors
