#pragma once
// What the shell's windows ask of the SQL editors of the layer above: to take the editor
// options when the environment's options are applied to a window. The SQL layer registers its
// implementation at start-up; while there is none no control is an SQL editor. UI thread only.
#include "model/ObjectKind.h"
#include "shell/ServiceSlot.h"

#include <QString>

class QWidget;

namespace model {
class TjxDatabase;
}

namespace shell {

class SqlEditorService {
public:
    virtual ~SqlEditorService() = default;
    // Applies the editor options to the control when it is an SQL editor; false for any other.
    virtual bool applyEditorOptions(QWidget* control, model::TjxDatabase* database) = 0;
    // A read-only SQL view for an object's DDL (the SQL Assistant's), owned by `parent`; null
    // when the layer has none.
    virtual QWidget* createObjectDDLView(QWidget* parent)
    {
        Q_UNUSED(parent);
        return nullptr;
    }
    // Fills such a view with the object's DDL; false for a kind it does not show. Extraction
    // errors propagate.
    virtual bool showObjectDDL(QWidget* view, const QString& name, model::ObjectKind kind, model::TjxDatabase* database)
    {
        Q_UNUSED(view);
        Q_UNUSED(name);
        Q_UNUSED(kind);
        Q_UNUSED(database);
        return false;
    }
};

inline SqlEditorService* sqlEditorService()
{
    return ServiceSlot<SqlEditorService>::current;
}
inline void setSqlEditorService(SqlEditorService* service)
{
    ServiceSlot<SqlEditorService>::current = service;
}

} // namespace shell
