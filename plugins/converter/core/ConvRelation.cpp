#include "core/ConvRelation.h"

#include "core/ConvertTable.h"
#include "core/Selection.h"

#include "fb/Statement.h"

namespace converter {

TConvRelation::TConvRelation(ConversionContext& context) : m_context(context) {}

TConvRelation::~TConvRelation()
{
    if (m_query)
        m_query->closeQuietly();
}

QString TConvRelation::GetSrcName() const
{
    QString name = Name.trimmed();
    if (name.startsWith(u'[')) {
        const qsizetype close = name.indexOf(u']');
        name.remove(0, close < 0 ? name.size() : close + 1);
        if (name.startsWith(u'.'))
            name.remove(0, 1);
    }
    return name;
}

namespace {

QString NameOf(const TConvertTable* table)
{
    if (!table)
        return {};
    return table->DstName.isEmpty() ? table->GetSrcName() : table->DstName;
}

TConvField* At(const QList<TConvField*>& fields, int index)
{
    return index >= 0 && index < fields.size() ? fields.at(index) : nullptr;
}

} // namespace

QString TConvRelation::GetTableName() const { return NameOf(Table); }
QString TConvRelation::GetForeignTableName() const { return NameOf(ForeignTable); }
TConvField* TConvRelation::GetField(int index) const { return At(Fields, index); }
TConvField* TConvRelation::GetForeignField(int index) const { return At(ForeignFields, index); }

void TConvRelation::SetConvert(bool value) { ChangeSelection(*this, value); }

void TConvRelation::Prepare(DatabaseKind kind)
{
    if (!Convert)
        return;
    Prepared = true;
    Target = kind;
    if (kind == DatabaseKind::InterBase && m_context.attachment) {
        if (m_query)
            m_query->closeQuietly();
        m_query = std::make_unique<fb::Statement>(*m_context.attachment);
    }
}

QString TConvRelation::DisplayText() const
{
    return Name.trimmed() + QStringLiteral(" ( ") + (Table ? Table->GetSrcName() : QString()) + QStringLiteral(" - ")
           + (ForeignTable ? ForeignTable->GetSrcName() : QString()) + QStringLiteral(" )");
}

} // namespace converter
