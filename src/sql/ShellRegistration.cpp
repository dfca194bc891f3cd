#include "ShellRegistration.h"

#include "LexKeywords.h"
#include "SharedHighlighter.h"
#include "SqlObjectScanner.h"
#include "shell/ShellHooks.h"

namespace sql {

void registerShellServices()
{
    shell::shellHooks().analyzeSQLObjects = &AnalyzeSQLObjects;
    // The main window reads "ib_keywords.lst" at its creation; the tokenizers take the same file.
    shell::shellHooks().loadKeywordList = [] { setLexKeywords(loadKeywordList()); };
    registerHighlighterLinks(shell::shellHooks());
}

} // namespace sql
