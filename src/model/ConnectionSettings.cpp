#include "model/ConnectionSettings.h"

namespace model {

QStringList attachParameters(const ConnectionSettings& settings)
{
    QStringList parameters;
    if (!settings.userName.isEmpty())
        parameters << QStringLiteral("user_name=") + settings.userName;
    if (!settings.password.isEmpty())
        parameters << QStringLiteral("password=") + settings.password;
    if (!settings.role.isEmpty())
        parameters << QStringLiteral("sql_role_name=") + settings.role;
    if (!settings.characterSet.isEmpty())
        parameters << QStringLiteral("lc_ctype=") + settings.characterSet;
    return parameters;
}

} // namespace model
