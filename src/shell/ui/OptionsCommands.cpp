#include "OptionsCommands.h"

#include "ExternalToolsMenu.h"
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
    // Duplicating needs the editors' duplication dialog.
    registry.registerCommand(QStringLiteral("DuplObjectA"), [] { NewOrDuplicateObject(true); },
                             [] { return objectEditors().hasDialog(ObjectDialog::Duplicate); });
    QObject::connect(&objectEditors(), &ObjectEditorRegistry::changed, &registry,
                     [&registry] { emit registry.changed(QStringLiteral("DuplObjectA")); });
    installExternalTools(steps);
}

} // namespace shell
