#pragma once
// The find and replace settings that a find dialog hands to the next one: the SQL editors'
// find and replace share one record, the metadata search another. UI thread only.
#include <QString>

namespace model {
class TjxDatabase;
}

namespace shell {

struct TSearchInfo {
    enum Option : int { CaseSensitive = 1, WholeWords = 2, RegularExpressions = 4, AllActiveDatabases = 8 };

    QString findText;
    QString replaceText;
    int options = 0;
    int direction = 0;
    int scope = 0;
    int origin = 0;
    model::TjxDatabase* database = nullptr;

    // The metadata search's state at start-up: nothing to find, searching from the start.
    void reset() { *this = TSearchInfo{.origin = 1}; }
};

TSearchInfo& MetadataSearchInfo();
TSearchInfo& EditorSearchInfo();

} // namespace shell
