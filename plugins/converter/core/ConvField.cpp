#include "core/ConvField.h"

#include "core/ConvertNames.h"

namespace converter {

void TConvField::SetDstName(const QString& text)
{
    if (text == m_dstName)
        return;
    if (OnNameChange)
        OnNameChange(*this, m_dstName, text);
    m_dstName = ApplyUserName(Target, m_context, text);
}

void TConvField::Prepare(DatabaseKind kind)
{
    const QString source = GetSrcName();
    const QString name = ApplyNameRule(kind, m_context, source);
    Target = kind;
    PrepareType(kind);
    m_dstName = name;
    if (OnNameChange)
        OnNameChange(*this, source, m_dstName);
    Changed = Unquote(m_dstName) != source;
}

} // namespace converter
