#pragma once
// An object the extractor writes from a name and at most one value: a generator (its current
// value), an exception (its message), a role or a package (header and body sources).
// Plain data.
#include <QString>

namespace model {

struct ExtractNamedObject {
    QString name;
    // Message of an exception; header source of a package.
    QString text;
    // Body source of a package.
    QString bodyText;
    // Current value of a generator.
    qint64 value = 0;
    QString description;
    // START WITH and INCREMENT BY of a generator.
    qint64 initialValue = 0;
    qint64 increment = 1;

    bool operator==(const ExtractNamedObject&) const = default;
};

} // namespace model
