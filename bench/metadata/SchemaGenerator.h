#pragma once
// Writes the isql script of a generated schema for the metadata benchmark: tables with
// keys, foreign keys, indices and domain columns, plus views, procedures, triggers,
// generators and exceptions in proportion.
#include <QString>
#include <QStringList>

namespace bench {

QString generatedSchemaScript(const QString& databasePath, int tableCount);

// Runs isql-fb with the arguments and the input on its standard input; false with its error
// output when it failed or complained.
bool RunIsql(const QStringList& arguments, const QByteArray& input, bool discardOutput, QString* error);

} // namespace bench
