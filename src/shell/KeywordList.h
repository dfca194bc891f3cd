#pragma once
// The SQL keyword list that identifier quoting consults: 280 built-in words, replaced whole by
// the lines of "ib_keywords.lst" when that file exists. Membership tests only; the order is kept.
#include <QString>
#include <QStringList>

namespace shell {

QStringList BuiltInKeywords();
// The file's words (one a line, blanks trimmed, empty lines skipped) when the file can be read;
// the built-in words when no file is named or it cannot be read.
QStringList LoadKeywordList(const QString& replacementFile);
// Hands the list to identifier quoting.
void ApplyKeywordList(const QStringList& keywords);

} // namespace shell
