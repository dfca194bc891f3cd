#pragma once
// The Access catalogue of a Jet file (.mdb, .accdb) read through libmdb, read only.
#include "core/AccessCatalog.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>

namespace converter {

// Opens the file; a missing file, or one libmdb cannot read as an Access database, throws with
// the file's name in the message.
std::unique_ptr<AccessCatalog> OpenMdbCatalog(const QString& fileName);

// The DAO type code of a Jet column type code (Jet stores Decimal as 16, DAO's BigInt); 0 for a
// type DAO has no code for (attachments, multi-value columns).
int DAOTypeOfJetType(int jetType);

// The Jet type code of Access's "Large Number" (a 64-bit integer) in the newer file versions.
inline constexpr int JetBigInt = 0x13;

// A Jet Date/Time value: days since 30 December 1899, the fraction's magnitude the time of day
// (so -1.25 is 29 December 1899, 06:00), to the second. A value outside Access's dates (years
// 100 to 9999), infinite or not a number gives an invalid date.
QDateTime DateOfJetDays(double value);

// The value of a Large Number, Single, Double, Date/Time or Binary column from its bytes in the
// row; null for bytes that are not the type's size or a date outside Access's dates, and for
// the other types, which are read as text.
QVariant JetValueOfBytes(int jetType, QByteArrayView raw);

} // namespace converter
