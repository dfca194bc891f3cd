#include "ShellRegistration.h"

#include "SharedHighlighter.h"
#include "model/LexKeywords.h"
#include "shell/ProgramSteps.h"
#include "shell/SqlService.h"

namespace sql {

namespace {

// What the SQL layer does for the shell.
class SqlLayerService final : public shell::SqlService {
public:
    void setHighlighterLinks(const QStringList& names) override { SQLPars().setLinks(names); }
};

} // namespace

void registerShellServices()
{
    static SqlLayerService service;
    shell::setSqlService(&service);
    // The main window reads "ib_keywords.lst" at its creation; the tokenizers take the same file.
    shell::programSteps().add(shell::ProgramStage::Prepare, QStringLiteral("loadKeywordList"),
                              std::function<void()>([] { model::setLexKeywords(model::loadKeywordList()); }));
}

} // namespace sql
