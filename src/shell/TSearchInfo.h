#pragma once
// The find and replace settings that a find dialog hands to the next one: the SQL editors' Find
// and Search Again (FindSettings), their Replace (ReplaceSettings) and the metadata search each
// keep one record for the whole run. UI thread only.
#include <QString>

namespace model {
class TjxDatabase;
}

namespace shell {

struct TSearchInfo {
    // PromptOnReplace belongs to the replace settings, AllActiveDatabases to the metadata search.
    enum Option : int {
        CaseSensitive = 1,
        WholeWords = 2,
        RegularExpressions = 4,
        AllActiveDatabases = 8,
        PromptOnReplace = 8
    };
    // The kinds the metadata search reads (its " Search In " group).
    enum MetadataKind : int { SearchProcedures = 1, SearchTriggers = 2, SearchViews = 4, SearchAllKinds = 7 };
    // How the replace dialog was closed.
    enum class ReplaceMode { One, All };

    QString findText;
    QString replaceText;
    int options = 0;
    int direction = 0;
    int scope = 0;
    int origin = 0;
    model::TjxDatabase* database = nullptr;
    int metadataKinds = SearchAllKinds;
    ReplaceMode replaceMode = ReplaceMode::One;

    // The metadata search's state at start-up: nothing to find, searching from the start.
    void reset()
    {
        *this = TSearchInfo();
        origin = 1;
    }
};

TSearchInfo& MetadataSearchInfo();
TSearchInfo& FindSettings();
TSearchInfo& ReplaceSettings();

} // namespace shell
