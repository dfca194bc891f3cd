#pragma once
// The rules of the "Scripts Difference Finder Expert" that need no window: its steps, when
// Next may be used on each, and where its output files go by default.
#include <QString>
#include <QStringList>

namespace tools {

enum class ScriptDiffStep { Scripts = 0, Results, Kinds, Finish };

QStringList ScriptDiffSteps();

// What the Next rule reads from the pages.
struct ScriptDiffWizardState {
    QString target;
    QString master;
    QString results;
    QString warnings;
    bool anyKind = true;
};

// Scripts: a file or folder of each script name exists; results: neither output name is
// empty; kinds: at least one kind (grants included) is chosen; the last step: always.
bool ScriptDiffNextEnabled(ScriptDiffStep step, const ScriptDiffWizardState& state);

// The default results and warnings files: in the data folder, which is writable.
QString DefaultScriptDiffResults();
QString DefaultScriptDiffWarnings();

} // namespace tools
