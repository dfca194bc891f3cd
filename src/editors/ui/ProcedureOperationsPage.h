#pragma once
// The procedure editor's "&Operations" page: one row per table a data statement of the body
// touches ("Operation", "Table", "Statement"), read by the body parser; the selected row's
// statement below, line by line; Enter or a double click asks the window to select the
// statement in its editor. UI thread only.
#include <QSplitter>

namespace kito {
class TkitoListView;
}

namespace sql {
class TSQLMemo;
}

namespace editors {

class ProcedureOperationsPage : public QSplitter {
    Q_OBJECT
public:
    explicit ProcedureOperationsPage(QWidget* parent = nullptr);

    kito::TkitoListView* OperationL = nullptr;
    sql::TSQLMemo* StatementM = nullptr;

    // Lists the statements of the procedure's whole text, whose last `bodyOffset` characters
    // onwards are the editor's text; the first row is selected and focused.
    void Fill(const QString& text, int sqlDialect, int bodyOffset = 0);
    // The text's line and column (0-based, a LF starts a line) of a character offset.
    static std::pair<int, int> LineAndColumn(const QString& text, int offset);

signals:
    // The statement of a row, as start and length in the editor's text.
    void statementChosen(int start, int length);

private:
    void showSelected();

    QString m_text;
    int m_bodyOffset = 0;
};

} // namespace editors
