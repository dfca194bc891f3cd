#pragma once
// The text rules of the SQL edit frame that need no widget: case changes of a selection, the
// text a drop of names inserts, and the caret text of the status bar. Pure functions.
#include <QList>
#include <QString>

namespace sql {

// Every character whose upper-case form differs from it becomes upper case, every other one
// lower case ("abC" gives "ABc").
QString ToggleCaseText(const QString& text);
// The first letter of each word upper case and the rest lower ("abC def" gives "Abc Def"); a
// word is a run of letters, digits and "_".
QString InitialCapitalText(const QString& text);

// Line and column as the status bar shows them ("%5d:%5d").
QString CaretText(int line, int column);

// What goes between the text before the caret and a dropped name: nothing right after a ".",
// else one blank.
QString DropSeparator(const QString& textBeforeCaret);

// A column dragged from the SQL Assistant's list: its name as SQL writes it and its type.
struct DroppedColumn {
    QString name;
    QString type;
};

struct ColumnDropOptions {
    // The table as SQL writes it, when the columns are to be qualified (Alt held); else empty.
    QString qualifier;
    // Ctrl held: each column followed by its type.
    bool withTypes = false;
    // The list shows a type column.
    bool listHasTypes = true;
    // The caret column (from 1) where the text goes; several columns with types line up under it.
    int caretColumn = 1;
    // DropSeparator at the caret.
    QString separator = QStringLiteral(" ");
};

// The text for the selected columns: the separator, then one column as [qualifier.]name [type],
// or several joined by "," (and the separator when qualified); or, with types, each column on a
// line of its own indented to the caret column, the text starting with the line break.
QString ColumnDropText(const QList<DroppedColumn>& columns, const ColumnDropOptions& options);

} // namespace sql
