#pragma once
// The script explorer's view of a script: its statements grouped by object kind and name, the
// captions of the statements, and the phrase the status bar shows while one runs.
#include "ScriptStatement.h"

#include <QByteArray>
#include <QFuture>
#include <QList>

namespace sql {

struct ScriptObjectNode {
    QString name;
    // Captions ("Create T", "Alter T") and the statements, in script order.
    QStringList captions;
    QList<ScriptStatement> statements;
};

struct ScriptGroup {
    QString caption; // "Tables"
    int image = 0;   // of the main window's image list
    QList<ScriptObjectNode> objects; // sorted by name, one node per exact name
};

// The eleven groups in their fixed order, empty ones included.
QList<ScriptGroup> GroupScriptStatements(const QList<ScriptStatement>& statements);
// The groups of a script held as UTF-8 bytes (as an editor holds it; positions count its
// characters as QString::fromUtf8 makes them), worked out on a worker thread. Cancelling the
// future stops the scan; a failed scan gives the reason in `error` and no groups.
struct ScriptOutline {
    QList<ScriptGroup> groups;
    QString error;
};
QFuture<ScriptOutline> OutlineScriptLater(QByteArray utf8);
// "Create ", "Alter "... + the object name; empty for kinds with no node.
QString ScriptStatementCaption(const ScriptStatement& statement);
// "Creating table" and the like; empty for kinds without a phrase.
QString ScriptStatusPhrase(quint8 kind);

} // namespace sql
