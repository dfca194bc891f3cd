#pragma once
// The SQL keyword list that identifier quoting consults: the 280 words of the program's own
// list (model/SqlKeywords.h), replaced whole by the lines of "ib_keywords.lst" when that file
// exists. Membership tests only.
#include <QString>
#include <QStringList>

namespace shell {

QStringList BuiltInKeywords();
// The file's words (one a line, blanks trimmed, empty lines skipped) when the file can be read;
// the built-in words when no file is named or it cannot be read.
QStringList LoadKeywordList(const QString& replacementFile);
// The program's "ib_keywords.lst", read now (the tokenizers then take the same reading), or the
// built-in words.
QStringList ProgramKeywordList();
// Hands the list to identifier quoting.
void ApplyKeywordList(const QStringList& keywords);

} // namespace shell
