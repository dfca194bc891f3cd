#pragma once
// The privilege bits of grant records and grant steps. Each privilege with a grant option has
// it in the next higher bit; execute has none.
#include <QtGlobal>

namespace model {

namespace Privilege {
inline constexpr quint32 Select = 1;
inline constexpr quint32 SelectWithGrant = 2;
inline constexpr quint32 Update = 4;
inline constexpr quint32 UpdateWithGrant = 8;
inline constexpr quint32 Delete = 16;
inline constexpr quint32 DeleteWithGrant = 32;
inline constexpr quint32 Insert = 64;
inline constexpr quint32 InsertWithGrant = 128;
inline constexpr quint32 Execute = 0x100;
inline constexpr quint32 References = 512;
inline constexpr quint32 ReferencesWithGrant = 1024;
// Every grant-option bit.
inline constexpr quint32 GrantOptionMask =
    SelectWithGrant | UpdateWithGrant | DeleteWithGrant | InsertWithGrant | ReferencesWithGrant;
} // namespace Privilege

} // namespace model
