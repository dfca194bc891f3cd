#pragma once
// The script comparison: two DDL scripts of one schema, the target (the state to bring up to
// date) and the master (the reference), are compared kind by kind into a results script
// (drops, creates, alters, added columns, revokes and grants) and a warnings text naming the
// objects that differ. Purely textual: no database is touched. Runs on any thread; progress
// goes to an interface the caller implements.
#include "ScriptCompareScan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace tools {

// What a run tells while it goes. Called on the thread that runs the comparison.
class ScriptCompareProgress {
public:
    virtual ~ScriptCompareProgress() = default;
    // A kind's pass begins: its caption and the names listed from each script, in script order.
    virtual void kindStarted(const QString& caption, const QStringList& target, const QStringList& master) = 0;
    // One of the twelve steps (revokes, the ten kinds, grants) is over, chosen or not.
    virtual void stepDone(int step) = 0;
};

inline constexpr int ScriptCompareSteps = 12;

struct ScriptCompareOptions {
    // One switch per kind, in the order of ScriptKind.
    std::array<bool, ScriptKindCount> kinds{true, true, true, true, true, true, true, true, true, true};
    bool grants = true;
    // For the results' CONNECT line.
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("quillborn");

    bool compares(ScriptKind kind) const { return kinds[size_t(kind)]; }
    bool anyChosen() const;
};

struct ScriptCompareResult {
    QStringList results;
    QStringList warnings;
};

// The caption the progress shows for a kind ("Indicies" for indices).
QString ScriptKindCaption(ScriptKind kind);

// Compares two scripts given as UTF-8 bytes.
ScriptCompareResult CompareScriptTexts(const QByteArray& target, const QByteArray& master,
                                       const ScriptCompareOptions& options, ScriptCompareProgress* progress = nullptr);

struct ScriptCompareFiles {
    QString target;
    QString master;
    QString results;
    QString warnings;
};

// Why the comparison must not write its files: an output that is one of the two scripts, or
// both outputs one file, by any spelling, link or second name; empty when it may.
QString ScriptCompareOutputRefusal(const ScriptCompareFiles& files);
// The output files that exist already, each named once.
QStringList ScriptCompareExistingOutputs(const ScriptCompareFiles& files);

// Reads both scripts (UTF-8), compares them and writes the results and the warnings (UTF-8,
// CR LF after every line), each whole or not at all. Throws kito::Error naming the file that
// cannot be read or written, or the refusal above before anything is read or written; a script
// that cannot be read leaves both output files as they were.
void CompareScriptFiles(const ScriptCompareFiles& files, const ScriptCompareOptions& options = {},
                        ScriptCompareProgress* progress = nullptr);

// The lines as the output files hold them: UTF-8, each line ended by CR LF.
QByteArray ScriptOutputBytes(const QStringList& lines);

} // namespace tools
