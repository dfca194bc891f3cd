#include "PasswordBlanking.h"

#include <QtEndian>

namespace model {

namespace {
constexpr quint16 UserNameTag = 26030;
constexpr quint16 PasswordTag = 26040;
} // namespace

int BlankStoredPasswords(QByteArray& bytes)
{
    const auto wordAt = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at));
    };
    int blanked = 0;
    // Every place where a user-name item could start, whether or not the walk of the file
    // would reach it: a damaged file cannot be walked item by item.
    for (qsizetype at = 0; at + 4 <= bytes.size(); ++at) {
        if (wordAt(at) != UserNameTag)
            continue;
        const qsizetype password = at + 4 + wordAt(at + 2);
        if (password + 4 > bytes.size() || wordAt(password) != PasswordTag)
            continue;
        const qsizetype length = wordAt(password + 2);
        const qsizetype start = password + 4;
        const qsizetype end = std::min<qsizetype>(start + length, bytes.size()); // cut short: blank what is there
        if (end > start) {
            std::fill(bytes.begin() + start, bytes.begin() + end, '\0');
            ++blanked;
        }
    }
    return blanked;
}

} // namespace model
