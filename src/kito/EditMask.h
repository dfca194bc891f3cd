#pragma once
// Masks of the typed boxes: the display mask applied to a text (FormatMaskText) and the entry
// mask of date and time boxes, which keeps the text as long as the mask, shows a blank
// character in the positions not typed yet and refuses digits a position cannot take.
#include <QChar>
#include <QString>

namespace kito {

enum class TValueKind { vkString, vkInteger, vkFloat, vkDate, vkTime, vkDateTime };

// Applies a display mask to a text. The mask is "pattern[;keep-literals[;blank]]": "0", "9",
// "#" take digits, "L", "l" letters, "A", "a" letters or digits, "C", "c" any character; ">"
// and "<" switch to upper and lower case ("<>" back to none); "\" makes the next character a
// literal; "_" is a blank; every other character is a literal. With keep-literals "0" the text
// holds no literals and they are inserted; otherwise the text holds them at their places.
// Positions the text does not fill show the blank character (a blank by default).
QString FormatMaskText(const QString& editMask, const QString& value);

// The entry mask of a date or time box. Placeholders are "0" (any digit), "d", "M", "y", "h",
// "m", "s", "z", "a"; every other character is a literal the user does not type over. A mask
// may end in "am/pm", "a/p" or "ampm".
class EditMask {
public:
    EditMask() = default;
    EditMask(const QString& mask, QChar blankChar, const QString& amText = QStringLiteral("AM"),
             const QString& pmText = QStringLiteral("PM"));

    const QString& mask() const { return m_mask; }
    QChar blankChar() const { return m_blank; }
    bool isEmpty() const { return m_mask.isEmpty(); }
    // 0 none, 1 "am/pm", 2 "a/p", 3 "ampm".
    int amPmKind() const { return m_amPmKind; }
    // Every placeholder as the blank character, the am/pm suffix as its width in blanks.
    const QString& blankText() const { return m_blankText; }
    // True for a character of the mask that is not a placeholder (and for the am/pm letters).
    bool isLiteral(QChar c) const { return m_literals.contains(c); }

    // Whether the key may be typed at the caret (0-based) of text, by the rules of the mask
    // position. Keys at positions without a rule pass; the box checks the whole value on exit.
    bool acceptsKey(const QString& text, int caret, QChar key, TValueKind kind) const;
    // The text with every selected character that is not a literal made blank.
    QString blankSelection(const QString& text, int start, int length) const;
    // Where Left and Right arrows put the caret: over a literal by one more.
    int caretAfterLeft(const QString& text, int caret) const;
    int caretAfterRight(const QString& text, int caret) const;
    // After a key: over a literal at the caret, back from the end.
    int caretAfterKey(const QString& text, int caret) const;

private:
    QChar maskCharAt(int position) const;

    QString m_mask;
    QString m_pattern;  // the mask without its am/pm suffix
    QChar m_blank = QLatin1Char('_');
    int m_amPmKind = 0;
    QString m_blankText;
    QString m_literals;
};

} // namespace kito
