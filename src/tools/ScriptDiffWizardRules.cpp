/*
 * Decides from the page values and the disk whether Next may be used on a step, and supplies step
 * titles and default output paths.
 */
#include "ScriptDiffWizardRules.h"

#include "kito/DataFolder.h"

#include <QFileInfo>

namespace tools {

// The titles follow the order of ScriptDiffStep; a new step needs the same place in both.
QStringList ScriptDiffSteps()
{
    return {QStringLiteral("Select scripts"), QStringLiteral("Set Results options"), QStringLiteral("Set Expert options"),
            QStringLiteral("Expert Finish")};
}

bool ScriptDiffNextEnabled(ScriptDiffStep step, const ScriptDiffWizardState& state)
{
    switch (step) {
    case ScriptDiffStep::Scripts:
        // The disk is asked on each call, so the answer can change while the state does not.
        return !state.target.isEmpty() && !state.master.isEmpty() && QFileInfo::exists(state.target)
               && QFileInfo::exists(state.master);
    case ScriptDiffStep::Results:
        return !state.results.isEmpty() && !state.warnings.isEmpty();
    case ScriptDiffStep::Kinds:
        return state.anyKind;
    case ScriptDiffStep::Finish:
        return true;
    }
    return false;
}

QString DefaultScriptDiffResults()
{
    return kito::dataFilePath(QStringLiteral("results.sql"));
}

QString DefaultScriptDiffWarnings()
{
    return kito::dataFilePath(QStringLiteral("warnings.txt"));
}

} // namespace tools
