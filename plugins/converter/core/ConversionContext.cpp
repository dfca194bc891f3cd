/*
 * Makes wanted names legal for a target kind and turns target names back into the text shown to
 * the user. ApplyUserName calls ApplyTypedName, which falls back on ApplyNameRule, and for
 * InterBase the SQL dialect decides the result at each stage.
 */
#include "core/ConversionContext.h"

#include "core/ConversionHost.h"
#include "core/ConvertNames.h"
#include "core/ConverterError.h"

#include "fb/Attachment.h"

namespace converter {

int ConversionContext::sqlDialect() const
{
    // An attachment that exists but is not attached counts as none, and the stored dialect stands
    // in.
    return attachment && attachment->isAttached() ? attachment->sqlDialect() : dialect;
}

model::IdentifierOptions ConversionContext::nameOptions() const { return IBNameOptions(sqlDialect()); }

void ThrowInvalidTarget()
{
    throw ConverterError(QStringLiteral("Could not prepare convertion due to invalid target"));
}

model::Identifier ApplyNameRule(DatabaseKind target, const ConversionContext& context, const QString& name)
{
    switch (target) {
    case DatabaseKind::Access: return model::Identifier(MakeAccessName(name));
    case DatabaseKind::InterBase: return MakeIBName(context.sqlDialect(), name);
    default: break;
    }
    // This call does not return, so no return value is needed after it.
    ThrowInvalidTarget();
}

model::Identifier ApplyTypedName(DatabaseKind target, const ConversionContext& context, const QString& text)
{
    if (target != DatabaseKind::InterBase)
        return ApplyNameRule(target, context, text);
    // In dialect 3, DATE typed in quotes stays DATE, while DATE typed bare goes through the rule
    // and becomes DATE1.
    const QString name = NameFromSqlText(text);
    // A name the user quoted stands as typed, reserved word or not; dialect 1 has no quoted names.
    if (name != text && context.sqlDialect() == 3)
        return model::Identifier(name);
    return ApplyNameRule(target, context, name);
}

model::Identifier ApplyUserName(DatabaseKind target, const ConversionContext& context, const QString& text)
{
    const model::Identifier legal = ApplyTypedName(target, context, text);
    // The shown form is compared, not the bare name, so a quoted name typed correctly raises no
    // warning.
    if (ShownName(target, context, legal) != text && context.host)
        context.host->warning(QStringLiteral("Field name don't match desired value"));
    return legal;
}

QString ShownName(DatabaseKind target, const ConversionContext& context, const model::Identifier& name)
{
    // Dialect 1 names are never quoted: the rule keeps to the characters that stand bare.
    if (target == DatabaseKind::InterBase && context.sqlDialect() == 3)
        return name.sql(context.nameOptions());
    return name.name();
}

} // namespace converter
