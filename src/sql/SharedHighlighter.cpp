#include "SharedHighlighter.h"

#include "shell/ShellHooks.h"

namespace sql {

TIBwmSQLSyn& SQLPars()
{
    static TIBwmSQLSyn highlighter;
    return highlighter;
}

void registerHighlighterLinks(shell::ShellHooks& hooks)
{
    hooks.setHighlighterLinks = [](const QStringList& names) { SQLPars().setLinks(names); };
}

} // namespace sql
