#include "OptionsCommands.h"

#include "ExternalToolsMenu.h"
#include "PluginHostSetup.h"
#include "TNewObjectForm.h"
#include "TOptionsForm.h"
#include "TTemplates.h"

#include "shell/CommandRegistry.h"
#include "shell/ObjectEditorRegistry.h"

namespace shell {

void installOptionsCommands(ProgramSteps& steps)
{
    CommandRegistry& registry = commandRegistry();
    registry.registerCommand(QStringLiteral("EnvOptA"), [] { ShowEnvironmentOptionsDialog(); });
    registry.registerCommand(QStringLiteral("TemplatesA"), &ShowTemplatesDialog);
    registry.registerCommand(QStringLiteral("NewObjectA"), [] { NewOrDuplicateObject(false); });
    // Duplicating needs the editors' duplication dialog: until they register it the command is
    // not offered, and its tooltip says so.
    const auto offerDuplicate = [&registry] {
        if (objectEditors().hasDialog(ObjectDialog::Duplicate))
            registry.registerCommand(QStringLiteral("DuplObjectA"), [] { NewOrDuplicateObject(true); });
        else
            registry.unregisterCommand(QStringLiteral("DuplObjectA"));
    };
    offerDuplicate();
    QObject::connect(&objectEditors(), &ObjectEditorRegistry::changed, &registry, offerDuplicate);
    installExternalTools(steps);
    installPluginHost(steps);
}

} // namespace shell
