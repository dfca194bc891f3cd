#pragma once
// A set of SQL words answering "is this word in it?" without regard to ASCII case and without
// allocating, so that the tokenizer and the highlighter can ask it for every identifier.
// Immutable once built; safe to read from several threads.
#include <QByteArrayView>
#include <QStringList>

#include <string>
#include <vector>

namespace model {

class KeywordSet {
public:
    KeywordSet() = default;
    explicit KeywordSet(const QStringList& words);

    // The word, in any case; non-ASCII letters compare exactly.
    bool contains(QByteArrayView word) const;
    bool contains(const QString& word) const { return contains(QByteArrayView(word.toUtf8())); }
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The words, upper-cased, in no particular order.
    QStringList words() const;

private:
    void insert(const QByteArray& upperWord);
    std::size_t slotOf(const char* upper, qsizetype length) const;

    std::vector<std::string> m_slots; // open addressing; an empty string is a free slot
    qsizetype m_count = 0;
    qsizetype m_longest = 0;
};

// ASCII case folding of one byte: a to z become A to Z, every other byte stays.
inline char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

} // namespace model
