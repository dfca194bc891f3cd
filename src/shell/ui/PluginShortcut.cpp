/*
 * Converts between the plug-ins' 16-bit shortcut codes and Qt key sequences. Both directions use
 * the same two tables, so a new entry serves reading and writing at once. Letters, digits and
 * function keys are computed instead of listed.
 */
#include "PluginShortcut.h"

#include "OrvandalePlugin.h"

#include <array>
#include <utility>

namespace shell {

namespace {

// Virtual key codes of keys other than letters, digits and F1-F24.
constexpr std::array<std::pair<int, Qt::Key>, 22> NamedKeys{{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},      {0x0D, Qt::Key_Return},   {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp},   {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},     {0x26, Qt::Key_Up},       {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert},   {0x2E, Qt::Key_Delete},   {0x6A, Qt::Key_Asterisk},
    {0x6B, Qt::Key_Plus},      {0x6D, Qt::Key_Minus},    {0x6F, Qt::Key_Slash},    {0xBC, Qt::Key_Comma},
    {0xBE, Qt::Key_Period},    {0xBA, Qt::Key_Semicolon},
}};

// These bits lie above the low byte, so they can be combined with a key code without touching it.
constexpr std::array<std::pair<int, Qt::KeyboardModifier>, 3> Modifiers{{
    {ORV_SHORTCUT_SHIFT, Qt::ShiftModifier},
    {ORV_SHORTCUT_CTRL, Qt::ControlModifier},
    {ORV_SHORTCUT_ALT, Qt::AltModifier},
}};

std::optional<Qt::Key> keyOfCode(int code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return Qt::Key(code); // Qt's letter and digit keys use the same codes
    // The function keys run without gaps in both numberings, so an offset is enough: 0x73 - 0x70 =
    // 3 gives F4, and 0x87 gives F24.
    if (code >= 0x70 && code <= 0x87)
        return Qt::Key(Qt::Key_F1 + (code - 0x70));
    // The first match wins in both searches, so a code or key listed twice would be found at its
    // first place only. The array size must equal the number of entries: a spare slot would be
    // zero and would give code 0 a key.
    for (const auto& [virtualKey, key] : NamedKeys) {
        if (virtualKey == code)
            return key;
    }
    return std::nullopt;
}

std::optional<int> codeOfKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const auto& [virtualKey, named] : NamedKeys) {
        if (named == key)
            return virtualKey;
    }
    return std::nullopt;
}

} // namespace

QKeySequence PluginShortcutToKeySequence(quint16 code)
{
    const std::optional<Qt::Key> key = keyOfCode(code & 0xFF);
    // Any bit between the key byte and the three modifier bits makes the code unreadable and gives
    // an empty sequence. Code 0 ends here too, as no key has it.
    if (!key || (code & 0x1F00))
        return {};
    Qt::KeyboardModifiers modifiers;
    for (const auto& [bit, modifier] : Modifiers) {
        if (code & bit)
            modifiers |= modifier;
    }
    // For example, 0x4053 has the low byte 0x53, the letter S, and the Ctrl bit 0x4000, which
    // gives Ctrl+S.
    return QKeySequence(QKeyCombination(modifiers, *key));
}

std::optional<quint16> KeySequenceToPluginShortcut(const QKeySequence& sequence)
{
    // Zero is the code for no shortcut, which PluginShortcutToKeySequence turns back into an empty
    // sequence. It differs from nullopt, which means that the key has no code.
    if (sequence.isEmpty())
        return quint16(0);
    const QKeyCombination combination = sequence[0];
    const std::optional<int> key = codeOfKey(combination.key());
    if (!key)
        return std::nullopt;
    // Ctrl+F4 starts from 0x70 + 3 = 0x73 and becomes 0x4073 once the Ctrl bit is added.
    int code = *key;
    for (const auto& [bit, modifier] : Modifiers) {
        if (combination.keyboardModifiers() & modifier)
            code |= bit;
    }
    return quint16(code);
}

} // namespace shell
