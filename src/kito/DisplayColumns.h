#pragma once
// How many columns of a fixed-pitch display a text takes, as terminals, editors and readers of
// fixed-width text count them: East Asian wide and fullwidth characters (CJK ideographs, kana,
// Hangul syllables, most emoji) take two, combining marks and other zero-width characters
// (joiners, variation selectors) none, every other character one. An emoji sequence is one
// picture: what follows a zero-width joiner and a skin-tone modifier add nothing, and the emoji
// variation selector (U+FE0F) widens a narrow emoji to two.
#include <QString>
#include <QStringView>

namespace kito {

// Goes through a text character by character and tells what each adds where it stands.
class DisplayColumnWalker {
public:
    struct Step {
        int columns = 0;    // the columns the character adds
        bool joins = false; // it belongs to the character before it (a mark, a joined emoji)
    };
    Step next(char32_t code);

private:
    char32_t m_previous = 0;
    int m_previousColumns = 0;
    bool m_afterJoiner = false;
};

// The columns of one character standing alone.
int DisplayColumns(char32_t code);
// The columns of a whole text.
int DisplayColumns(QStringView text);
// The text padded with blanks on the left to `width` columns; a wider text as it stands.
QString AlignedRightInColumns(const QString& text, int width);

} // namespace kito
