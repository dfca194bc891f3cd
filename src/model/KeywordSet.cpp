/*
 * Keeps upper-cased words in a hash table with linear probing. The constructor sizes the table
 * once and inserts each word; insert and contains both find their place through slotOf, so both
 * must fold case the same way first.
 */
#include "KeywordSet.h"

#include <array>

namespace model {

namespace {

std::size_t hashUpper(const char* p, qsizetype length)
{
    std::size_t h = 2166136261u;
    for (qsizetype i = 0; i < length; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
    return h;
}

} // namespace

KeywordSet::KeywordSet(const QStringList& words)
{
    // A power of two lets slotOf wrap with a mask, and at least half the slots stay free: 7 words
    // need 15 and get 16, 8 words need 17 and get 32.
    std::size_t capacity = 16;
    while (capacity < std::size_t(words.size()) * 2 + 1)
        capacity *= 2;
    m_slots.resize(capacity);
    for (const QString& word : words) {
        QByteArray upper = word.trimmed().toUtf8();
        if (upper.isEmpty())
            continue;
        for (char& c : upper)
            c = upperAscii(c);
        insert(upper);
    }
}

std::size_t KeywordSet::slotOf(const char* upper, qsizetype length) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hashUpper(upper, length) & mask;
    // Ends at the word or at a free slot; without a free slot, a search for an absent word would
    // never stop.
    while (!m_slots[slot].empty() && m_slots[slot].compare(0, std::string::npos, upper, length) != 0)
        slot = (slot + 1) & mask;
    return slot;
}

void KeywordSet::insert(const QByteArray& upperWord)
{
    const std::size_t slot = slotOf(upperWord.constData(), upperWord.size());
    if (!m_slots[slot].empty())
        return;
    m_slots[slot] = upperWord.toStdString();
    ++m_count;
    m_longest = std::max(m_longest, upperWord.size());
}

bool KeywordSet::contains(QByteArrayView word) const
{
    // The count test also protects a default-constructed set, which has no slots to probe.
    if (m_count == 0 || word.isEmpty() || word.size() > m_longest)
        return false;
    std::array<char, 256> upper{};
    if (word.size() > qsizetype(upper.size()))
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        upper[i] = upperAscii(word[i]);
    return !m_slots[slotOf(upper.data(), word.size())].empty();
}

QStringList KeywordSet::words() const
{
    QStringList result;
    for (const std::string& word : m_slots)
        if (!word.empty())
            result << QString::fromStdString(word);
    return result;
}

} // namespace model
