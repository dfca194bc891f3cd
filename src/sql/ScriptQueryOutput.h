#pragma once
// What a script's query shows in the results: a count of its rows, or its rows as a table with
// a header, numbers aligned right, NULL as "<null>", line breaks and other control characters
// as their visible symbols, and long text cut with an ellipsis that shows it was cut.
#include <QString>
#include <QStringList>

namespace fb {
class Statement;
}

namespace sql {

class ScriptQueryOutput {
public:
    // The statement is executed and describes its columns.
    ScriptQueryOutput(const fb::Statement& statement, bool showRows);

    // The statement's current row.
    void addRow(const fb::Statement& statement);
    // Lines waiting to be shown.
    int pendingLines() const { return int(m_lines.size()); }
    // The lines so far, which are then handed over.
    QString take();
    // The last lines and the row count.
    QString finish();

private:
    struct Column {
        int width = 0;
        bool alignRight = false;
        bool cut = false;
    };
    QString cell(const Column& column, QString text) const;

    QList<Column> m_columns;
    QStringList m_lines;
    bool m_showRows = false;
    qint64 m_rows = 0;
};

} // namespace sql
