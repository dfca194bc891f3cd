#pragma once
// One index or primary key of a source table and its target name. The key fields belong to the
// table; the index only points at them.
#include "core/ConversionContext.h"

#include <QList>
#include <QString>

namespace converter {

class TConvField;

class TConvIndex {
public:
    bool Changed = false;
    bool Unique = false;
    bool Active = true;
    bool Ascending = true;
    DatabaseKind Target = DatabaseKind::None;
    model::Identifier DstName;
    QList<TConvField*> Fields;
    QString SrcName;
    QString TableName;
    // 0 for the table's primary key, 1 for any other index.
    quint8 IsIndex = 1;

    // The trimmed source name without a leading "[...]" qualifier.
    QString GetSrcName() const;
    TConvField* GetField(int index) const;
    int FieldCount() const { return int(Fields.size()); }
    void Prepare(DatabaseKind kind, const ConversionContext& context);
    // "NAME ( FIELD1, FIELD2 )".
    QString DisplayText() const;
};

} // namespace converter
