#pragma once
// Turns ":NAME" parameters of a statement into the "?" markers the server understands and keeps
// which name sits at which position. Literals, quoted names and comments are left alone, and so
// are PSQL bodies, whose ":variable" references belong to the server.
#include <QString>
#include <QStringList>

namespace fb {

struct NamedParameters {
    QString sql;       // the text as sent to the server
    QStringList names; // one entry per "?" in order; empty for a plain "?"

    static NamedParameters parse(const QString& sql);
    // Positions (0-based) of a name, compared as the server compares unquoted names.
    QList<int> positionsOf(const QString& name) const;
};

} // namespace fb
