#pragma once
// Literal and always-quoted name forms used by the compile steps until the shared quoting
// unit lands; both double the inner quote character so outside text cannot end the token.
#include <QString>

namespace model {

inline QString QuoteString(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

inline QString DoubleQuoteName(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace model
