#include "DatabaseCompileHost.h"

#include "CompileNotifier.h"
#include "DatabaseWindow.h"
#include "TjxDatabase.h"

#include <QList>

namespace model {

DDLLogSettings DatabaseCompileHost::ddlLog() const
{
    const RegistrationSettings& settings = m_database.settings();
    return {settings.metadataLogOn, settings.metadataLogFile};
}

void DatabaseCompileHost::applyModelChange(const ModelChange& change)
{
    switch (change.action) {
    case ModelChange::Action::Created:
        // A create that follows a drop of the same name (a re-create) must not list it twice.
        m_database.RemoveCachedObject(change.name, change.kind);
        m_database.AddCachedObject(change.name, change.kind);
        emit compileNotifier().objectCreated(&m_database, change.name, change.kind);
        break;
    case ModelChange::Action::Dropped:
        // Object editors carry their kind's window kind.
        if (const std::optional<int> windowKind = windowKindOf(change.kind))
            closeObjectWindows(change.name, *windowKind, change.createdAs.isEmpty() ? nullptr : m_runningWindow);
        m_database.RemoveCachedObject(change.name, change.kind);
        emit compileNotifier().objectRemoved(&m_database, change.name, change.kind);
        break;
    case ModelChange::Action::Renamed:
        // The renaming editor keeps its window and takes the new name itself.
        m_database.RemoveCachedObject(change.name, change.kind);
        emit compileNotifier().objectRemoved(&m_database, change.name, change.kind);
        break;
    }
}

void DatabaseCompileHost::closeObjectWindows(const QString& name, int windowKind, const DatabaseWindow* keep)
{
    // Collected first: a closing window removes itself from the database's list.
    QList<DatabaseWindow*> found;
    for (int i = 0; i < m_database.WindowCount(); ++i) {
        DatabaseWindow* window = m_database.GetWindow(i);
        if (window != keep && window->windowKind() == windowKind && window->windowObjectName() == name)
            found << window;
    }
    for (DatabaseWindow* window : found) {
        bool stillOpen = false;
        for (int i = 0; i < m_database.WindowCount() && !stillOpen; ++i)
            stillOpen = m_database.GetWindow(i) == window;
        if (stillOpen)
            window->closeWithoutQuestions();
    }
}

} // namespace model
