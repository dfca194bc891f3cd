#pragma once
// Writes the isql script of a generated schema for the metadata benchmark: tables with
// keys, foreign keys, indices and domain columns, plus views, procedures, triggers,
// generators and exceptions in proportion.
#include <QString>

namespace bench {

QString generatedSchemaScript(const QString& databasePath, int tableCount);

} // namespace bench
