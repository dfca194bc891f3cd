#pragma once
// Registers this layer's export writers as targets of the Export Data wizard, in the order and
// with the extensions and file filters the wizard shows (the clipboard, which needs the window
// layer, registers from there). Safe to call more than once.
namespace data {

void registerExportTargets();

} // namespace data
