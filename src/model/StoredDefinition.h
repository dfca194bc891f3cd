#pragma once
// What the catalogue holds of one definition an editor writes whole (a procedure, trigger,
// view, function, exception, domain, column, constraint or index, the value of a generator,
// the order of a table's columns, or the description of an object),
// read as one text that changes exactly when another connection changes that definition. An
// editor reads it before it reads what it shows; a compile reads it again in its own
// transaction, and a difference means someone else committed a change meanwhile.
#include "ObjectKind.h"

#include <QString>
#include <optional>

namespace model {

class CatalogueSession;

// ColumnOrder: the names and positions of a table's columns.
enum class DefinitionPart : quint8 { Whole, Description, ColumnOrder };

struct DefinitionKey {
    ObjectKind kind = ObjectKind::None;
    QString name;
    // The table of a column or a constraint.
    QString table;
    DefinitionPart part = DefinitionPart::Whole;

    bool operator==(const DefinitionKey&) const = default;
};

size_t qHash(const DefinitionKey& key, size_t seed = 0);

struct StoredDefinition {
    bool exists = false;
    QString text;

    bool operator==(const StoredDefinition&) const = default;
};

// The definition as the session's transaction sees it; nothing when a read was refused (the
// session's error handler has been told, or, on the caller's transaction, the fb::FbError goes to
// the caller). A kind without a definition of its own reads as an absent object.
std::optional<StoredDefinition> ReadStoredDefinition(CatalogueSession& session, const DefinitionKey& key);

// The stored definition of an existing generator whose value is the one given: a window that
// shows the value it read keeps that, not a value read a moment before or after.
StoredDefinition GeneratorDefinition(qint64 value);

// The key whose definition exists exactly while the table stands (the order of its columns).
DefinitionKey TableKey(const QString& table);

// The values of the first row of a stored definition's first read (an index's table first), a
// NULL as a null string; none when the object does not stand.
QStringList StoredFirstRow(const StoredDefinition& stored);

// "procedure P_SUM", "the description of view V", "column C of table T", for messages.
QString DefinitionLabel(const DefinitionKey& key);

} // namespace model
