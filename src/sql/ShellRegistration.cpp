#include "ShellRegistration.h"

#include "SharedHighlighter.h"
#include "model/LexKeywords.h"
#include "shell/ShellHooks.h"

namespace sql {

void registerShellServices()
{
    // The main window reads "ib_keywords.lst" at its creation; the tokenizers take the same file.
    shell::shellHooks().loadKeywordList = [] { model::setLexKeywords(model::loadKeywordList()); };
    registerHighlighterLinks(shell::shellHooks());
}

} // namespace sql
