#pragma once
// The Access catalogue of a Jet file (.mdb, .accdb) read through libmdb, read only.
#include "core/AccessCatalog.h"

#include <QDateTime>

namespace converter {

// Opens the file; a missing file, or one libmdb cannot read as an Access database, throws with
// the file's name in the message.
std::unique_ptr<AccessCatalog> OpenMdbCatalog(const QString& fileName);

// The DAO type code of a Jet column type code (Jet stores Decimal as 16, DAO's BigInt); 0 for a
// type DAO has no code for (attachments, multi-value columns).
int DAOTypeOfJetType(int jetType);

// A Jet Date/Time value: days since 30 December 1899, the fraction's magnitude the time of day
// (so -1.25 is 29 December 1899, 06:00), to the second.
QDateTime DateOfJetDays(double value);

} // namespace converter
