#pragma once
// A date, time or timestamp in the grid's display mask, never hiding the fraction of a second
// the value holds: a mask shows the value as it is when the value has no fraction; otherwise the
// fraction's digits (to the ten-thousandth, trailing zeros dropped) stand in the mask's
// milliseconds, else right after its seconds, else after its minutes with the seconds before
// them. A mask without a time of day shows none. No locale.
#include "fb/TimeOfDay.h"

#include <QDate>
#include <QString>

namespace data {

QString MaskedDateTimeText(const QString& mask, const QDate& date, const fb::TimeOfDay& time);

} // namespace data
