/*
 * Registers the option, template and object commands, then lets the external tools and the plug-in
 * host add their own steps. Duplicating an object is the one command here that comes and goes,
 * following what the editor registry offers.
 */
#include "OptionsCommands.h"

#include "ExternalToolsMenu.h"
#include "PluginHostSetup.h"
#include "TNewObjectForm.h"
#include "TOptionsForm.h"
#include "TTemplates.h"

#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectEditorRegistry.h"

namespace shell {

void installOptionsCommands(ProgramSteps& steps)
{
    CommandRegistry& registry = commandRegistry();
    registry.registerCommand(command::EnvironmentOptions, [] { ShowEnvironmentOptionsDialog(); });
    registry.registerCommand(command::Templates, &ShowTemplatesDialog);
    registry.registerCommand(command::NewObject, [] { NewOrDuplicateObject(false); });
    // Duplicating needs the editors' duplication dialog: until they register it the command is
    // not offered, and its tooltip says so.
    const auto offerDuplicate = [&registry] {
        if (objectEditors().hasDialog(ObjectDialog::Duplicate))
            registry.registerCommand(command::DuplicateObject, [] { NewOrDuplicateObject(true); });
        else
            registry.unregisterCommand(command::DuplicateObject);
    };
    // Called once by hand for the dialogs registered so far, since the signal reports later
    // changes alone. The registry is the connection's context, so the link ends with it.
    offerDuplicate();
    QObject::connect(&objectEditors(), &ObjectEditorRegistry::changed, &registry, offerDuplicate);
    installExternalTools(steps);
    installPluginHost(steps);
}

} // namespace shell
