#pragma once
// The set of characters that separate words for the word routines of TextUtils.
// It is a value passed to each call, so no routine depends on (or changes) a
// process-wide setting; an empty set makes the whole text one word.
#include <QString>
#include <initializer_list>

namespace kito {

class WordDelimiters {
public:
    WordDelimiters() = default;
    explicit WordDelimiters(const QString& characters) : m_characters(characters) {}
    WordDelimiters(std::initializer_list<QChar> characters)
    {
        for (QChar c : characters)
            m_characters.append(c);
    }

    bool contains(QChar c) const { return m_characters.contains(c); }
    const QString& characters() const { return m_characters; }

private:
    QString m_characters;
};

} // namespace kito
