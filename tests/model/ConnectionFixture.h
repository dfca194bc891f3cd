#pragma once
// The registration values of a test database opened through the embedded engine.
#include "model/ConnectionSettings.h"

namespace testfixture {

inline model::ConnectionSettings embeddedSettings(const QString& path)
{
    model::ConnectionSettings values;
    values.connectionString = path;
    values.userName = QStringLiteral("SYSDBA");
    values.characterSet = QStringLiteral("UTF8");
    return values;
}

} // namespace testfixture
