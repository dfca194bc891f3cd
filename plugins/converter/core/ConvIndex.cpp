/*
 * Derives an index's target name from its source name and formats the index for display; the key
 * fields are borrowed pointers, so they must outlive the index.
 */
#include "core/ConvIndex.h"

#include "core/ConvField.h"

#include <QStringList>

namespace converter {

QString TConvIndex::GetSrcName() const
{
    // "[a]PK" gives "PK"; an unclosed bracket leaves the text whole, and a full stop after the
    // bracket stays.
    QString name = SrcName.trimmed();
    const qsizetype close = name.indexOf(u']');
    if (name.startsWith(u'[') && close >= 0)
        name.remove(0, close + 1);
    return name;
}

TConvField* TConvIndex::GetField(int index) const
{
    return index >= 0 && index < Fields.size() ? Fields.at(index) : nullptr;
}

void TConvIndex::Prepare(DatabaseKind kind, const ConversionContext& context)
{
    const QString source = GetSrcName();
    DstName = ApplyNameRule(kind, context, source);
    Target = kind;
    Changed = DstName.name() != source;
}

QString TConvIndex::DisplayText() const
{
    QStringList names;
    for (const TConvField* field : Fields)
        names << field->GetSrcName().trimmed();
    return SrcName.trimmed() + QStringLiteral(" ( ") + names.join(QStringLiteral(", ")) + QStringLiteral(" )");
}

} // namespace converter
