#include "KeywordList.h"

#include "model/Quoting.h"
#include "model/SqlKeywords.h"

#include <QSet>

namespace shell {

QStringList BuiltInKeywords()
{
    return model::SqlWords(model::SqlWordRole::Listed);
}

QStringList LoadKeywordList(const QString& replacementFile)
{
    if (replacementFile.isEmpty())
        return BuiltInKeywords();
    return model::ReadKeywordFile(replacementFile).value_or(BuiltInKeywords());
}

QStringList ProgramKeywordList()
{
    return model::ReadKeywordFileAgain().value_or(BuiltInKeywords());
}

void ApplyKeywordList(const QStringList& keywords)
{
    // The list decides which names get quotes; Firebird 3's own reserved words stay in, so a
    // column named like one of them still yields DDL the server accepts.
    QSet<QString> all = model::DefaultReservedWords();
    for (const QString& word : keywords)
        all.insert(word.toUpper());
    model::SetKeywordList(QStringList(all.begin(), all.end()));
}

} // namespace shell
