#pragma once
// The keyword list that every SQL tokenizer consults: Firebird 3's reserved words and
// keywords, or the lines of "ib_keywords.lst" when the program finds that file.
// The main window sets it once at start-up, before any SQL window exists; after that it is
// only read, so tokenizers on any thread may use it.
#include "KeywordSet.h"

namespace model {

// The list in use; Firebird 3's built-in list until setLexKeywords is called.
const KeywordSet& LexKeywords();
void setLexKeywords(KeywordSet keywords);

// Firebird 3's reserved words and non-reserved keywords.
KeywordSet firebirdKeywords();
// The lines of the default file "ib_keywords.lst" when it exists and holds a word,
// otherwise Firebird 3's list.
KeywordSet loadKeywordList();

} // namespace model
