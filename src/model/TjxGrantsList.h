#pragma once
// The privileges on one object (by grantee) or held by one grantee (by object), as bit sets:
// one record per name and kind, with the privileges it holds on some columns only. The bits are
// those of the grant manager; privileges the server stores that have no bit (role membership,
// usage, DDL rights) make no record.
#include "ObjectKind.h"
#include "Privileges.h"
#include "RecordList.h"

#include <QChar>
#include <QList>
#include <QString>

namespace model {

// The bits of one RDB$PRIVILEGE letter (S, U, D, I, X, R); 0 for letters without a bit.
quint32 PrivilegeBitsOfLetter(QChar letter, bool withGrantOption);

// A privilege on some columns of a table or view only (UPDATE or REFERENCES).
struct ColumnGrant {
    // The RDB$PRIVILEGE letter.
    QChar letter;
    QString column;
    bool grantOption = false;
    bool operator==(const ColumnGrant&) const = default;
};

struct TjxGrantsInfo {
    ObjectKind kind = ObjectKind::None;
    // The privileges on the whole object.
    quint32 privileges = 0;
    QList<ColumnGrant> columns;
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
