#pragma once
// How the plug-in entries take the tagged values (TjxPluginVariant) a plug-in hands in: as they
// are, or converted by the RDB$FIELD_TYPE code of the column a parameter feeds; and dates and
// times as the variants carry them, days since 1899-12-30 with the time of day as the fraction.
// A value that cannot be converted throws kito::Error with the reason. Plain functions, any thread.
#include "OrvandalePlugin.h"

#include "fb/Statement.h"

#include <QDate>

namespace shell::pluginvalues {

double daysOf(const QDate& date);
double dayFractionOf(const fb::TimeOfDay& time);
fb::Timestamp timestampOf(double value);

// The value as its type says.
fb::ParameterValue asIs(const TjxPluginVariant& value);
// The value for a column of that field type code (16 keeps 64 bits, 23 is a boolean).
fb::ParameterValue typed(int32_t fieldType, const TjxPluginVariant& value);

} // namespace shell::pluginvalues
