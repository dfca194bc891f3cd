#pragma once
// An object window with a dockable "Messages" pane (top or bottom) in which compile errors and
// notices are written; the base of the view, trigger and SQL editors.
#include "TDBDependForm.h"

class QDockWidget;
class QPlainTextEdit;

namespace shell {

class TjxChildWithError : public TDBDependForm {
    Q_OBJECT
public:
    explicit TjxChildWithError(QWidget* parent = nullptr);
    // The pane is hidden while the window's widgets go; by then the window is no longer one.
    ~TjxChildWithError() override;

    QDockWidget* ErrorWindow() const { return m_errorWindow; }
    QPlainTextEdit* ErrorM() const { return m_errorMemo; }
    // Docks keep their own separators; the pane is only kept to the top or bottom edge.
    virtual void UpdateSplitters();

private:
    QDockWidget* m_errorWindow;
    QPlainTextEdit* m_errorMemo;
};

} // namespace shell
