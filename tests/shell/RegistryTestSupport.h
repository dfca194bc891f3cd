#pragma once
// What the shell's window tests share for the registries: an explorer service pointed at one
// explorer (or at recorders), and object editors that report what they were asked to open.
// Each guard puts back what was registered before it when it goes.
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/ExplorerForm.h"

#include <functional>

namespace registrytest {

// An explorer service whose calls reach the given explorer window (or nothing without one);
// a test replaces any call with its own recorder.
class ExplorerServiceGuard final : public shell::ExplorerService {
public:
    explicit ExplorerServiceGuard(shell::TInspectorForm* form = nullptr)
        : m_form(form), m_previous(shell::explorerService())
    {
        shell::setExplorerService(this);
    }
    ~ExplorerServiceGuard() override { shell::setExplorerService(m_previous); }
    ExplorerServiceGuard(const ExplorerServiceGuard&) = delete;
    ExplorerServiceGuard& operator=(const ExplorerServiceGuard&) = delete;

    std::function<void(const QString&, int, int)> onNotifyObjectChanged;
    std::function<void(const QString&)> onOpenDatabaseFile;
    std::function<void(model::TjxDatabase*, const QString&, const QStringList&, int)> onSetObjectDescription;

    bool disconnectDatabase(model::TjxDatabase& database, bool closeConnection) override
    {
        return m_form ? m_form->DisconnectDatabase(&database, closeConnection) : database.Disconnect(closeConnection);
    }
    void notifyObjectChanged(const QString& objectName, int objectType, int partCode) override
    {
        if (onNotifyObjectChanged)
            onNotifyObjectChanged(objectName, objectType, partCode);
        else if (m_form)
            m_form->NotifyObjectChanged(objectName, objectType, partCode);
    }
    void refreshWindowsTab(QObject* window) override
    {
        if (m_form)
            m_form->RefreshWindowsTab(window);
    }
    void addRecent(model::TjxDatabase* database, const QString& objectName, int windowKind) override
    {
        if (m_form)
            m_form->AddRecent(database, objectName, windowKind);
    }
    void setObjectDescription(model::TjxDatabase* database, const QString& objectName, const QStringList& lines,
                              int windowKind) override
    {
        if (onSetObjectDescription)
            onSetObjectDescription(database, objectName, lines, windowKind);
        else if (m_form)
            m_form->SetObjectDescription(database, objectName, lines, windowKind);
    }
    void locateObject(const QString& objectName) override
    {
        if (m_form)
            m_form->LocateObject(objectName);
    }
    void openDatabaseFile(const QString& file) override
    {
        if (onOpenDatabaseFile)
            onOpenDatabaseFile(file);
        else if (m_form)
            m_form->OpenDatabaseFile(file);
    }
    QObject* explorerWindow() override { return m_form; }

private:
    shell::TInspectorForm* m_form;
    shell::ExplorerService* m_previous;
};

// Empties the object editor registry now and when it goes.
struct EditorsGuard {
    EditorsGuard() { shell::objectEditors().clear(); }
    ~EditorsGuard() { shell::objectEditors().clear(); }
    EditorsGuard(const EditorsGuard&) = delete;
    EditorsGuard& operator=(const EditorsGuard&) = delete;
};

using OpenRecorder = std::function<void(int objectType, const QString& name, model::TjxDatabase* database)>;

// Registers an editor for each object type 0-7 (domain ... UDF) that hands its opening to `open`
// with the object type the windows number it by.
inline void registerEditorsOfObjectTypes(const OpenRecorder& open)
{
    for (int type = 0; type <= 7; ++type) {
        shell::objectEditors().registerEditor(
            shell::editorKindOfObjectType(type),
            shell::ObjectEditorFactory{.open = [open, type](const shell::ObjectEditorRequest& request) {
                open(type, request.name, request.database);
            }});
    }
}

} // namespace registrytest
