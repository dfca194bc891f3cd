/*
 * Turns privilege letters into bit sets and finds grant records by name and kind.
 */
#include "TjxGrantsList.h"

namespace model {

quint32 PrivilegeBitsOfLetter(QChar letter, bool withGrantOption)
{
    quint32 bit = 0;
    switch (letter.toUpper().unicode()) {
    case 'S': bit = Privilege::Select; break;
    case 'U': bit = Privilege::Update; break;
    case 'D': bit = Privilege::Delete; break;
    case 'I': bit = Privilege::Insert; break;
    case 'R': bit = Privilege::References; break;
    case 'X': return Privilege::Execute; // execute has no grant-option bit
    default: return 0;
    }
    // The grant-option bit lies directly above its privilege bit: a bit of value 1 becomes 1 | 2 =
    // 3.
    return withGrantOption ? bit | (bit << 1) : bit;
}

// Names must match in letter case too.
int TjxGrantsList::IndexOfGrant(const QString& name, ObjectKind kind) const
{
    for (int i = 0; i < count(); ++i) {
        if (this->name(i) == name && record(i).kind == kind)
            return i;
    }
    return -1;
}

} // namespace model
