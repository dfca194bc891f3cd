#pragma once
// The parameter-hint window: while the user types the arguments of a procedure or function
// call, it shows the callee's parameters under the caret with the one being typed in bold; the
// debugger also shows plain hints in it (a variable and its value). A tooltip-like window that
// is never activated and lets every click through to the window below. One instance
// (ParamHintWindow()); UI thread only.
#include "TSQLMemo.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace model {
class TjxDatabase;
}

namespace sql {

class TjxTipWindow : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Plain = 0, Parameter = 1 };

    explicit TjxTipWindow(QWidget* parent = nullptr);

    bool shown() const { return m_shown; }
    Mode mode() const { return m_mode; }
    QStringList entries() const { return m_entries; }
    QList<int> entryRows() const { return m_rows; }
    int rowCount() const { return m_rowCount; }
    int parameterIndex() const { return m_parameterIndex; }
    QString callName() const { return m_callName; }
    TSQLMemo* editor() const { return m_editor; }

    // The parameter hint for the call around the caret of the editor, from the database's
    // routines (the current database when none is given); hides it when the caret is in no call
    // of a routine.
    void ShowParamHint(TSQLMemo* editor, model::TjxDatabase* database);
    void HideParamHint();
    // Back to its place under the text, kept on the desktop.
    void UpdateParamHintPos();
    // A plain hint under the text line at the viewport point (x, y) of the editor.
    void ShowHintAt(const QString& text, int x, int y, TSQLMemo* editor);
    QString plainText() const { return m_plainText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool setCall(model::TjxDatabase& database, const QString& name, int kind);
    void layoutAndShow();
    // Shows the window there, on top and not activated, remembering the place in the editor.
    void showAt(const QRect& rect);
    QRect keptOnDesktop(QRect rect) const;
    QFont boldFont() const;

    bool m_shown = false;
    Mode m_mode = Mode::Plain;
    QPointer<TSQLMemo> m_editor;
    QStringList m_entries;
    QList<int> m_rows;
    int m_rowCount = 0;
    QPoint m_savedPosition;
    int m_hintLine = 0;
    QString m_callName;
    int m_callKind = 0;
    int m_parameterIndex = -1;
    QString m_plainText;
};

// The one parameter-hint window, made on first use.
TjxTipWindow& ParamHintWindow();
// Shows the parameter hint for the editor while the code-insight list is hidden.
void ShowParamHint(TSQLMemo* editor, model::TjxDatabase* database);
void HideParamHint();
void UpdateParamHintPos();

} // namespace sql
