#pragma once
// Starting a program or opening a document, optionally waiting for it. Programs start
// through QProcess with an argument list, never through a shell; a document (an existing
// file that is not executable) is handed to the desktop's opener, xdg-open.
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace kito {

// The message for a start error code ("File is not found" for 2, ...); "Uknown error!"
// for codes the table does not know.
QString ExecErrorText(int code);

// Starts file with the arguments; with wait, blocks the calling thread until the program
// ends and stores its exit code in exitCode (-1 after a crash); for worker threads and tools
// without a window: a window uses ExecuteThen. The empty text on success, else ExecErrorText.
QString ExecuteAndWait(const QString& file, const QStringList& arguments, bool wait,
                       int* exitCode = nullptr);

// Called once with the empty text and the exit code (-1 after a crash) when the program has
// ended, or with ExecErrorText and -1 when it could not start.
using ExecuteFinished = std::function<void(const QString& error, int exitCode)>;

// Starts file with the arguments and returns at once; finished is called from the event loop
// of context's thread, and not at all once context is gone (the program then runs on by itself).
void ExecuteThen(const QString& file, const QStringList& arguments, QObject* context, ExecuteFinished finished);

} // namespace kito
