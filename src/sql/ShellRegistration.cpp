/*
 * Connects the shell to the SQL layer. Requests from the shell reach one service object, which
 * passes them to the shared highlighter, the saved-query file or one of two stored callbacks. The
 * callbacks are set separately from the registration, and until then a request to open something
 * answers false. Registration also adds two program steps, one for the keyword list and one that
 * compacts the saved queries.
 */
#include "ShellRegistration.h"

#include "SharedHighlighter.h"
#include "model/LexKeywords.h"
#include "model/SavedQueryFile.h"
#include "shell/ProgramSteps.h"
#include "shell/SqlService.h"

namespace sql {

namespace {

// A static inside a function is built at first use, so an opener can be set whatever order the
// program's other statics start in.
std::function<bool(const QString&, bool)>& scriptFileOpener()
{
    static std::function<bool(const QString&, bool)> opener;
    return opener;
}

std::function<bool(const QString&, const QString&, bool)>& userItemOpener()
{
    static std::function<bool(const QString&, const QString&, bool)> opener;
    return opener;
}

// What the SQL layer does for the shell.
class SqlLayerService final : public shell::SqlService {
public:
    void setHighlighterLinks(const QStringList& names) override { SQLPars().setLinks(names); }
    void deleteSavedQueriesOfDatabase(quint16 databaseId) override
    {
        // The shell gets no result from this call, so a failure goes to the log only.
        if (const kito::Result<> deleted = model::DeleteSavedQueriesOfDatabase(model::SavedQueriesFilePath(), databaseId);
            !deleted)
            qWarning("%s", qPrintable(deleted.errorMessage()));
    }
    bool openScriptFile(const QString& file) override
    {
        // The test comes first because calling an empty std::function throws.
        return scriptFileOpener() && scriptFileOpener()(file, false);
    }
    bool openScriptFileOnOwnConnection(const QString& file) override
    {
        return scriptFileOpener() && scriptFileOpener()(file, true);
    }
    bool openUserItemInSqlEditor(const QString& caption, const QString& text, bool newQuery) override
    {
        return userItemOpener() && userItemOpener()(caption, text, newQuery);
    }
};

} // namespace

void setScriptFileOpener(std::function<bool(const QString& file, bool ownConnection)> opener)
{
    // Replaces the opener set before; an empty function makes the requests answer false again.
    scriptFileOpener() = std::move(opener);
}

void setUserItemOpener(std::function<bool(const QString& caption, const QString& text, bool newQuery)> opener)
{
    userItemOpener() = std::move(opener);
}

void registerShellServices()
{
    // Static because the shell is given its address, which must outlive this call.
    static SqlLayerService service;
    shell::setSqlService(&service);
    // The main window reads "ib_keywords.lst" at its creation; the tokenizers take the same file.
    shell::programSteps().add(shell::ProgramStage::Prepare, QStringLiteral("loadKeywordList"),
                              std::function<void()>([] { model::setLexKeywords(model::loadKeywordList()); }));
    // Dead tab records go at exit; the tab lists are read again at the next connect.
    shell::programSteps().add(shell::ProgramStage::Saved, QStringLiteral("compactSavedQueries"),
                              std::function<void()>([] {
                                  if (const kito::Result<> compacted =
                                          model::CompactSavedQueries(model::SavedQueriesFilePath());
                                      !compacted)
                                      qWarning("%s", qPrintable(compacted.errorMessage()));
                              }));
}

} // namespace sql
