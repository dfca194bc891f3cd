#pragma once
// The 16-bit shortcut code of the plug-in records (a virtual key code in the low byte, 0x2000
// Shift, 0x4000 Ctrl, 0x8000 Alt) and Qt's key sequences, both ways. Keys without a code, and
// codes without a key, give an empty sequence or no code.
#include <QKeySequence>

#include <optional>

namespace shell {

QKeySequence PluginShortcutToKeySequence(quint16 code);
// Only the first key of the sequence counts; nothing for a key the records cannot hold.
std::optional<quint16> KeySequenceToPluginShortcut(const QKeySequence& sequence);

} // namespace shell
