#pragma once
// Registers the table procedures and view wizards and the duplicate object dialog with the
// shell's object dialogs.
namespace editors {

void registerTableWizards();

} // namespace editors
