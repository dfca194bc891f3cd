// A tab-page plug-in for the tests: it puts a label on the pages of table and view windows,
// counts refreshes and reports each call.
#include "TestPluginReport.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A 1x1 PNG.
const unsigned char Image[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D,
    0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The page pointer must have been made from a QWidget pointer, because a cast from void* adjusts
// nothing. The label is found by the object name given in plugin_create_controls; the result is
// null when there is none.
QLabel* labelOf(void* page)
{
    return static_cast<QWidget*>(page)->findChild<QLabel*>(QStringLiteral("orvtestPageLabel"));
}

} // namespace

ORV_PLUGIN_EXPORT void get_plugin_info(TjxPluginInfo* info)
{
    info->Name = "Test Page";
    info->Description = "A page in table and view windows";
    info->MenuCaption = "Test &Page";
    info->PluginKind = ORV_PLUGIN_KIND_TAB_PAGE;
    // One bit for each kind of object, so several window kinds can be combined in one number.
    info->EditorKinds = (1u << ORV_PLUGIN_OBJECT_TABLE) | (1u << ORV_PLUGIN_OBJECT_VIEW);
    info->HasOptions = 1;
    info->OptionsCaption = "Test Page Options";
    info->OptionsShortCut = ORV_SHORTCUT_CTRL | ORV_SHORTCUT_SHIFT | 'P';
}

ORV_PLUGIN_EXPORT const unsigned char* plugin_image(size_t* size)
{
    *size = sizeof Image;
    // The array has static storage, so the caller must not free it and may use it only while the
    // library is loaded.
    return Image;
}

ORV_PLUGIN_EXPORT void plugin_execute(TjxPluginContext*, TjxPluginEnvironment) {}

ORV_PLUGIN_EXPORT void plugin_options_execute(TjxPluginEnvironment)
{
    reportLine("page options");
}

ORV_PLUGIN_EXPORT void plugin_create_controls(TjxPluginContext* context, TjxPluginEnvironment, void* page)
{
    // The page becomes the label's parent and deletes it along with itself if it is destroyed
    // first.
    auto* label = new QLabel(QString::fromUtf8(context->ObjectName), static_cast<QWidget*>(page));
    label->setObjectName(QStringLiteral("orvtestPageLabel"));
    auto* layout = new QVBoxLayout(static_cast<QWidget*>(page));
    layout->addWidget(label);
    reportLine("create %s %d", context->ObjectName, context->DatabaseId);
}

ORV_PLUGIN_EXPORT void plugin_refresh_controls(TjxPluginContext* context, TjxPluginEnvironment, void* page)
{
    // The word is appended each time, so two refreshes of ITEMS leave "ITEMS refreshed refreshed".
    // Without a label the call is still reported.
    if (QLabel* label = labelOf(page))
        label->setText(label->text() + QStringLiteral(" refreshed"));
    reportLine("refresh %s", context->ObjectName);
}

ORV_PLUGIN_EXPORT void plugin_destroy_controls(TjxPluginContext* context, TjxPluginEnvironment, void* page)
{
    // Deleting a null pointer does nothing, and a deleted label removes itself from its page.
    delete labelOf(page);
    reportLine("destroy %s", context->ObjectName);
}
