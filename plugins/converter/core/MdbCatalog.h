#pragma once
// The Access catalogue of a Jet file (.mdb, .accdb) read through libmdb, read only.
#include "core/AccessCatalog.h"

namespace converter {

// Opens the file; a missing file, or one libmdb cannot read as an Access database, throws with
// the file's name in the message.
std::unique_ptr<AccessCatalog> OpenMdbCatalog(const QString& fileName);

// The DAO type code of a Jet column type code (Jet stores Decimal as 16, DAO's BigInt); 0 for a
// type DAO has no code for (attachments, multi-value columns).
int DAOTypeOfJetType(int jetType);

} // namespace converter
