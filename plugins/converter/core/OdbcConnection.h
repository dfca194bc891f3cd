#pragma once
// Connection-string helpers of the ODBC sources: the text that may be shown or logged, and the
// drivers unixODBC knows for the connection dialog.
#include <QString>
#include <QStringList>

namespace converter {

// The connection string with the value of every PWD or Password key (any case) replaced by
// "***"; a braced value ("{a;b}}c}") is masked whole. Everything else stays as it was.
QString MaskOdbcPassword(const QString& connectionString);
// The password the connection string holds, or empty.
QString OdbcPasswordOf(const QString& connectionString);

// The names of the installed ODBC drivers, FreeTDS first, then in unixODBC's order. Empty when
// none is installed.
QStringList OdbcDriverNames();

} // namespace converter
