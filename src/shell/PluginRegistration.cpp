/*
 * Builds the C record a plug-in sees from the host's own fields and forces the flags that go with
 * a tab-page plug-in. record() copies the flags as they stand and does not call applyKindRules(),
 * so the rules have to be applied beforehand whenever PluginKind has changed.
 */
#include "PluginRegistration.h"

#include <QLibrary>

namespace shell {

PluginRegistration::PluginRegistration() = default;

// Dropping the QLibrary object does not unload the library: the manager unloads explicitly.
PluginRegistration::~PluginRegistration() = default;

void PluginRegistration::applyKindRules()
{
    if (isTabPage()) {
        CommonTool = false;
        UnloadAfterRun = false;
    }
}

TjxPluginRegistration* PluginRegistration::record()
{
    // The record holds bare pointers, so the UTF-8 bytes must outlive this call in members;
    // temporaries would be gone at the end of their statement.
    m_texts[0] = FileName.toUtf8();
    m_texts[1] = Name.toUtf8();
    m_texts[2] = Description.toUtf8();
    m_texts[3] = MenuCaption.toUtf8();
    m_texts[4] = OptionsCaption.toUtf8();
    TjxPluginRegistration& r = m_record;
    r = TjxPluginRegistration{};
    r.FileName = m_texts[0].constData();
    r.Name = m_texts[1].constData();
    r.Description = m_texts[2].constData();
    r.CommonTool = CommonTool;
    r.EditorKinds = EditorKinds;
    r.MenuCaption = m_texts[3].constData();
    r.MenuShortCut = MenuShortCut;
    r.OptionsCaption = m_texts[4].constData();
    r.OptionsShortCut = OptionsShortCut;
    r.PluginKind = PluginKind;
    r.ImageIndex = ImageIndex;
    r.HasOptions = HasOptions;
    r.ToolbarButton = ToolbarButton;
    r.Enabled = Enabled;
    r.OptionsEntry = OptionsEntry;
    r.ExecuteEntry = ExecuteEntry;
    r.CreateControlsEntry = CreateControlsEntry;
    r.RefreshControlsEntry = RefreshControlsEntry;
    r.DestroyControlsEntry = DestroyControlsEntry;
    r.LibraryHandle = library.get();
    // The address of the live list, so later changes to the pages show through the record.
    r.TabSheets = &TabSheets;
    r.UnloadAfterRun = UnloadAfterRun;
    r.Removed = Removed;
    return &r;
}

} // namespace shell
