/*
 * Holds the process-wide keyword set behind one static pointer, which is filled with the built-in
 * list on first use or replaced by setLexKeywords.
 */
#include "LexKeywords.h"

#include "SqlKeywords.h"

#include <memory>

namespace model {

namespace {

std::unique_ptr<KeywordSet>& current()
{
    static std::unique_ptr<KeywordSet> keywords;
    return keywords;
}

} // namespace

KeywordSet firebirdKeywords()
{
    return KeywordSet(SqlWords(SqlWordRole::Parser));
}

const KeywordSet& LexKeywords()
{
    std::unique_ptr<KeywordSet>& keywords = current();
    if (!keywords)
        keywords = std::make_unique<KeywordSet>(firebirdKeywords());
    return *keywords;
}

// Replacing the set destroys the old one, so a reference obtained earlier from LexKeywords must
// not be used afterwards.
void setLexKeywords(KeywordSet keywords)
{
    current() = std::make_unique<KeywordSet>(std::move(keywords));
}

KeywordSet loadKeywordList()
{
    const std::optional<QStringList> words = KeywordFileWords();
    // An empty file would leave every statement without keywords; keep the built-in list.
    return words && !words->isEmpty() ? KeywordSet(*words) : firebirdKeywords();
}

} // namespace model
