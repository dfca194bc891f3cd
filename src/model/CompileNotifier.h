#pragma once
// The one place that tells the explorer which objects a committed compile created or removed,
// so that it adds or deletes their nodes. Process-wide, UI thread only; the explorer connects
// once at start-up. Emitted after the name cache of the database has been updated.
#include "ObjectKind.h"

#include <QObject>
#include <QString>

namespace model {

class TjxDatabase;

class CompileNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void objectCreated(model::TjxDatabase* database, const QString& name, model::ObjectKind kind);
    // Dropped, or renamed away (the old name of a renamed object).
    void objectRemoved(model::TjxDatabase* database, const QString& name, model::ObjectKind kind);
};

CompileNotifier& compileNotifier();

} // namespace model

// Queued connections and signal spies carry the database as an opaque pointer.
Q_DECLARE_OPAQUE_POINTER(model::TjxDatabase*)
