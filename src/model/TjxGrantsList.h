#pragma once
// The privileges on one object (by grantee) or held by one grantee (by object), as bit sets:
// one record per name and kind. The bits are those of the grant manager; privileges the
// server stores that have no bit (role membership, usage, DDL rights) make no record.
#include "ObjectKind.h"
#include "Privileges.h"
#include "RecordList.h"

#include <QChar>

namespace model {

// The bits of one RDB$PRIVILEGE letter (S, U, D, I, X, R); 0 for letters without a bit.
quint32 PrivilegeBitsOfLetter(QChar letter, bool withGrantOption);

struct TjxGrantsInfo {
    ObjectKind kind = ObjectKind::None;
    quint32 privileges = 0;
    bool operator==(const TjxGrantsInfo&) const = default;
};

class TjxGrantsList : public RecordList<TjxGrantsInfo> {
public:
    // The record of that name and kind, or -1.
    int IndexOfGrant(const QString& name, ObjectKind kind) const;
    quint32 GetPrivileges(int index) const { return record(index).privileges; }
    ObjectKind GetKind(int index) const { return record(index).kind; }
};

} // namespace model
