#include "core/ConvertNames.h"

#include "model/Identifier.h"
#include "model/Quoting.h"
#include "model/SqlKeywords.h"

#include <QHash>

namespace converter {

namespace {

const QHash<QChar, QString>& LatinLetters()
{
    static const QHash<QChar, QString> table = [] {
        // Lower-case letters а to я in alphabet order, ё apart; upper case follows the same rule.
        const char16_t lower[] = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
        const char* const latin[] = {"a", "b", "v", "g", "d", "e", "yo", "zh", "z", "i", "y",
                                     "k", "l", "m", "n", "o", "p", "r", "s", "t", "u", "f",
                                     "h", "ts", "ch", "sh", "sch", "\"", "y", "'", "e", "yu", "ya"};
        QHash<QChar, QString> letters;
        for (int i = 0; i < 33; ++i) {
            const QChar small(lower[i]);
            const QString text = QString::fromLatin1(latin[i]);
            letters.insert(small, text);
            QString capital = text;
            capital[0] = capital[0].toUpper();
            letters.insert(small.toUpper(), capital);
        }
        return letters;
    }();
    return table;
}

bool IsPunctuation(QChar c)
{
    return c == u' ' || c == u'"' || c == u'\'' || c == u'(' || c == u')' || c == u',' || c == u'-'
           || c == u'.';
}

bool IsUpperAsciiLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Only a to z change; every other character stays.
QString UpperAsciiLetters(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return text;
}

QString NumberReservedWord(const QString& name)
{
    if (!IsReservedWord(name))
        return name;
    for (int n = 1;; ++n) {
        const QString numbered = name + QString::number(n);
        if (!IsReservedWord(numbered))
            return numbered;
    }
}

} // namespace

QString Transliterate(const QString& text, bool replacePunctuation)
{
    const auto& letters = LatinLetters();
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        const auto found = letters.constFind(c);
        result += found == letters.cend() ? QString(c) : *found;
    }
    if (replacePunctuation)
        for (QChar& c : result)
            if (IsPunctuation(c))
                c = u'_';
    return result;
}

const QSet<QString>& ReservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> all = model::DefaultReservedWords();
        for (const QString& word : model::SqlWords(model::SqlWordRole::InterBase))
            all.insert(word);
        return all;
    }();
    return words;
}

bool IsReservedWord(const QString& name)
{
    return ReservedWords().contains(UpperAsciiLetters(name));
}

model::IdentifierOptions IBNameOptions(int dialect)
{
    return model::ServerNameOptions(dialect, ReservedWords());
}

QString NameFromSqlText(const QString& text)
{
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"'))
        return text;
    const QString inner = text.mid(1, text.size() - 2);
    // A lone quote inside means the text is not one quoted name: all of it is the name.
    if (QString(inner).remove(QStringLiteral("\"\"")).contains(u'"'))
        return text;
    return model::UnquoteIdentifier(text);
}

QString MakeAccessName(const QString& name) { return name; }

model::Identifier MakeIBName(int dialect, const QString& name)
{
    QString result;
    if (dialect == 3) {
        // A name written in quotes is no reserved word to the server.
        if (model::Identifier(name).needsQuotes(model::ServerNameOptions(3)))
            return model::Identifier(name);
        result = name;
    } else {
        // Dialect 1 has no quoted names: what transliteration leaves outside A-Z, 0-9 and "_"
        // cannot stand in a name at all.
        result = UpperAsciiLetters(Transliterate(name, true));
        for (QChar& c : result)
            if (!IsUpperAsciiLetter(c) && !IsDigit(c) && c != u'_')
                c = u'_';
    }
    return model::Identifier(NumberReservedWord(result));
}

QString MakeDBFName(bool keepLong, const QString& name)
{
    const QString result = UpperAsciiLetters(Transliterate(name, true));
    return keepLong ? result : result.left(10);
}

bool IBNameFits(const model::Identifier& name) { return name.name().toUtf8().size() <= MaxIBNameBytes; }

QString NameBeforeDot(const QString& path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype nameStart = separator + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // A name that starts with its full stop (".dbf") has no extension of its own to cut.
    if (dot <= nameStart)
        return path;
    return path.left(dot);
}

} // namespace converter
