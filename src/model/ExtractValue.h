#pragma once
// One column value of an extracted row, in the exact kind the server gave it: whole numbers,
// scaled numbers, doubles, booleans, text, bytes (OCTETS), dates, times and timestamps to the
// ten-thousandth of a second. NULL is the empty alternative.
#include "fb/Numeric.h"
#include "fb/Timestamp.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <variant>

namespace model {

using ExtractValue = std::variant<std::monostate, qint64, fb::Numeric, double, bool, QString, QByteArray, QDate,
                                  fb::TimeOfDay, fb::Timestamp>;

} // namespace model
