#pragma once
// Starting a program or opening a document, optionally waiting for it. Programs start
// through QProcess with an argument list, never through a shell; a document (an existing
// file that is not executable) is handed to the desktop's opener, xdg-open.
#include <QString>
#include <QStringList>

namespace kito {

// The message for a start error code ("File is not found" for 2, ...); "Uknown error!"
// for codes the table does not know.
QString ExecErrorText(int code);

// Starts file with the arguments; with wait, keeps processing events until it ends (the
// caller must expect re-entrant user actions meanwhile) or the application closes down,
// and stores its exit code in exitCode. The empty text on success, else ExecErrorText.
QString ExecuteAndWait(const QString& file, const QStringList& arguments, bool wait,
                       int* exitCode = nullptr);

} // namespace kito
