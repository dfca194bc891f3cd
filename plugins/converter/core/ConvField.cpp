/*
 * Derives a column's target name through the target's naming rule, both in preparation and when
 * the user renames it, and reports the change through OnNameChange.
 */
#include "core/ConvField.h"

namespace converter {

void TConvField::SetDstName(const QString& text)
{
    const QString shown = ShownDstName();
    if (text == shown)
        return;
    if (OnNameChange)
        OnNameChange(*this, shown, text);
    m_dstName = ApplyUserName(Target, m_context, text);
}

void TConvField::Prepare(DatabaseKind kind)
{
    const QString source = GetSrcName();
    const model::Identifier name = ApplyNameRule(kind, m_context, source);
    Target = kind;
    PrepareType(kind);
    m_dstName = name;
    // ShownDstName reads Target and m_dstName, so both are set before this call.
    if (OnNameChange)
        OnNameChange(*this, source, ShownDstName());
    Changed = m_dstName.name() != source;
}

} // namespace converter
