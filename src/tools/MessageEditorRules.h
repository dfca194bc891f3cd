#pragma once
// The rules of the server message-file editor that need no window: the text exchange format
// (one "number text" line per message), find and go-to over the rows, the number display and
// the histories of the find and go-to dialogs. Pure functions, apart from the history files.
#include "tools/ServerMessageFile.h"

#include <QStringList>

namespace tools {

// One line per row: number, a blank, the escaped text; lines ended by CR LF; UTF-8.
QByteArray ExportMessagesText(const std::vector<ServerMessageRow>& rows);
// The number is what stands before the first blank (empty without a blank, the whole line
// then being the text); the text, whole, is what follows. Blank lines are skipped.
std::vector<ServerMessageRow> ImportMessagesText(const QByteArray& bytes);

// The number as the list shows it: decimal, or hexadecimal digits without prefix.
QString DisplayedMessageNumber(const QString& number, bool hexadecimal);

struct MessageFindOptions {
    QString text;
    bool caseSensitive = false;
    bool inOriginalText = false;
    bool backward = false;
    bool entireScope = false;
};

// Where a search from the dialog starts: the first row (the last one searching backward) for
// the entire scope, else the row after (before) the selected one, or the first row when none
// is selected.
int FindStartRow(const MessageFindOptions& options, int selectedRow, int rowCount);
// The first row from start on, in the search's direction, whose text holds the find text;
// -1 when none does.
int FindMessageRow(const std::vector<ServerMessageRow>& rows, const MessageFindOptions& options, int start);

struct GoToResult {
    int row = -1;     // the row to show, when found
    QString error;    // the range error: the dialog stays open
    QString notFound; // the number is in range but no row has it
};
GoToResult GoToMessageNumber(const std::vector<ServerMessageRow>& rows, const QString& typed);

// Writes a whole file through a safe save: the old file stays when it fails. Answers the
// error to show, or an empty text.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

// A dialog's history file: one entry a line; missing files give no entries.
QStringList LoadHistoryFile(const QString& path);
// Writes the whole list through a safe save; false when it cannot be written.
bool SaveHistoryFile(const QString& path, const QStringList& entries);

} // namespace tools
