#include "core/ConversionContext.h"

#include "core/ConversionHost.h"
#include "core/ConvertNames.h"
#include "core/ConverterError.h"

#include "fb/Attachment.h"

namespace converter {

int ConversionContext::sqlDialect() const
{
    return attachment && attachment->isAttached() ? attachment->sqlDialect() : dialect;
}

void ThrowInvalidTarget()
{
    throw ConverterError(QStringLiteral("Could not prepare convertion due to invalid target"));
}

QString ApplyNameRule(DatabaseKind target, const ConversionContext& context, const QString& name)
{
    switch (target) {
    case DatabaseKind::Access: return MakeAccessName(name);
    case DatabaseKind::InterBase: return MakeIBName(context.sqlDialect(), name);
    default: break;
    }
    ThrowInvalidTarget();
}

QString ApplyTypedName(DatabaseKind target, const ConversionContext& context, const QString& text)
{
    if (target != DatabaseKind::InterBase)
        return ApplyNameRule(target, context, text);
    const QString name = NameFromSqlText(text);
    // A name the user quoted stands as typed, reserved word or not; dialect 1 has no quoted names.
    if (name != text && context.sqlDialect() == 3)
        return QuoteKeepingReservedWord(name);
    return ApplyNameRule(target, context, name);
}

QString ApplyUserName(DatabaseKind target, const ConversionContext& context, const QString& name)
{
    const QString legal = ApplyTypedName(target, context, name);
    if (legal != name && context.host)
        context.host->warning(QStringLiteral("Field name don't match desired value"));
    return legal;
}

} // namespace converter
