#pragma once
// The host's record of one registered plug-in: what the library said about itself, the user's
// settings, and, while the library is loaded, its bound exports. The C record handed to the
// plug-in (TjxPluginRegistration) is kept in step with the fields and points into copies owned
// here. Each registration has a key that is never reused, so that a menu item or a page can
// name it without holding a pointer that may dangle.
#include "OrvandalePlugin.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QLibrary;

namespace shell {

struct PluginRegistration {
    PluginRegistration();
    ~PluginRegistration();
    PluginRegistration(const PluginRegistration&) = delete;
    PluginRegistration& operator=(const PluginRegistration&) = delete;

    quint64 key = 0;
    QString FileName;
    QString Name;
    QString Description;
    bool CommonTool = true;
    quint16 EditorKinds = 0;
    QString MenuCaption;
    quint16 MenuShortCut = 0;
    QString OptionsCaption;
    quint16 OptionsShortCut = 0;
    quint16 PluginKind = ORV_PLUGIN_KIND_COMMAND;
    int ImageIndex = -1;
    bool HasOptions = false;
    bool ToolbarButton = true;
    bool Enabled = true;
    bool UnloadAfterRun = true;
    bool Removed = false;

    // Bound while the library is loaded.
    std::unique_ptr<QLibrary> library;
    TjxPluginOptionsExecuteProc OptionsEntry = nullptr;
    TjxPluginExecuteProc ExecuteEntry = nullptr;
    TjxPluginControlsProc CreateControlsEntry = nullptr;
    TjxPluginControlsProc RefreshControlsEntry = nullptr;
    TjxPluginControlsProc DestroyControlsEntry = nullptr;
    // The pages made for this plug-in in object windows (QWidget* held opaquely).
    QList<void*> TabSheets;

    bool isLoaded() const { return library != nullptr; }
    bool isTabPage() const { return PluginKind == ORV_PLUGIN_KIND_TAB_PAGE; }
    // Kinds 0..15 may be served; no plug-in serves a kind above 15.
    bool servesKind(int kind) const { return kind >= 0 && kind <= 15 && (EditorKinds >> kind) & 1u; }
    // A tab-page plug-in is never a common tool and never unloaded after a run.
    void applyKindRules();
    // Whether it is written after the menu tree rather than in it.
    bool storedAfterTree() const { return isTabPage() || !CommonTool; }
    // The C record with texts and flags as they stand now; valid until the next call.
    TjxPluginRegistration* record();

private:
    TjxPluginRegistration m_record{};
    QByteArray m_texts[5];
};

} // namespace shell
