#pragma once
// What the shell's windows ask of the SQL editors of the layer above: to take the editor
// options when the environment's options are applied to a window. The SQL layer registers its
// implementation at start-up; while there is none no control is an SQL editor. UI thread only.
#include "shell/ServiceSlot.h"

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
