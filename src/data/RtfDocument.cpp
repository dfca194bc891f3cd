/*
 * Converts between RTF bytes and a QTextDocument, both ways. RtfReader walks the bytes once with a
 * stack of group states: an opening brace pushes a copy, control words change the top, and
 * emitText sends text to the font table, the colour table or the document by the group's
 * destination. Raw bytes wait in m_bytes until flushBytes decodes them in the current font's code
 * page, so they have to be flushed before that state changes. RtfWriter builds the paragraphs
 * first, collecting fonts and colours on the way, and then puts the tables in front of them.
 */
#include "RtfDocument.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <array>
#include <cctype>
#include <utility>

namespace data {

namespace {

// Windows-1252 from 0x80 to 0x9F; the other bytes are Latin-1.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

constexpr int TwipsPerPoint = 20;
// Bullet paragraphs hang their first line by this much, as word processors write them.
constexpr int BulletHangTwips = 360;

QString decodeCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = uchar(byte);
        text.append(value >= 0x80 && value < 0xA0 ? QChar(Cp1252High[value - 0x80]) : QChar(value));
    }
    return text;
}

// The code page a font's \fcharset names; 0 where the document's own code page applies.
int codePageOfCharset(int charset)
{
    // Charset 204 gives 1251, for instance, so bytes in that font are read as Cyrillic even in a
    // file that declares \ansicpg1252.
    switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

// A code page that is unset, negative or unknown to the decoder is read as Windows-1252, so the
// bytes still give text.
QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    if (codePage <= 0 || codePage == 1252)
        return decodeCp1252(bytes);
    QByteArray name = "windows-" + QByteArray::number(codePage);
    if (codePage == 932)
        name = "Shift_JIS";
    else if (codePage == 936)
        name = "GBK";
    else if (codePage == 950)
        name = "Big5";
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return decodeCp1252(bytes);
    return decoder.decode(bytes);
}

// Destinations that hold no text of the document.
bool isSkippedDestination(const QByteArray& word)
{
    // Matched by word, with or without a \* before it. The literal bullet marks (pntext, listtext)
    // are here because finishParagraph makes a real list of bullet paragraphs, which would show
    // the mark twice. A field's instruction is dropped, while its result, not listed, stays text.
    static const QList<QByteArray> Skipped = {
        "aftnsep", "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart",
        "colorschememapping", "comment", "datastore", "docvar", "fldinst", "filetbl", "footer",
        "footerf", "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator",
        "header", "headerf", "headerl", "headerr", "info", "keywords", "latentstyles", "listoverridetable",
        "listtable", "listtext", "mmathPr", "nonshppict", "object", "operator", "pict", "pntext",
        "pntxta", "pntxtb", "revtbl", "rsidtbl", "shp", "shpinst", "shptxt", "stylesheet", "subject",
        "template", "themedata", "title", "userprops", "xmlnstbl"};
    return Skipped.contains(word);
}

// Control words that stand for one character.
char16_t symbolOf(const QByteArray& word)
{
    // \line becomes a line separator, which stays inside the paragraph; table cells become tabs,
    // so a row reads as one paragraph closed by \row. 0 means no symbol and lets documentWord pass
    // the word on.
    static const QHash<QByteArray, char16_t> Symbols = {
        {"line", QChar::LineSeparator}, {"tab", u'\t'}, {"cell", u'\t'}, {"nestcell", u'\t'},
        {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018},
        {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
    return Symbols.value(word, 0);
}

// Where a group's text goes. Text builds the document, FontTable and ColorTable collect entries
// for later lookup, and Bullet and Skip drop their text, though Bullet still watches for
// \pnlvlblt.
enum class Destination { Text, FontTable, ColorTable, Bullet, Skip };

// Character formatting as RTF numbers it, resolved to a family and a colour in charFormat. The
// defaults mean unset: font -1 names no table entry, halfPoints 0 leaves the size to the document
// and colour 0 the text colour.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;
    int halfPoints = 0;
    int colour = 0;
};

// Read when the paragraph ends, in finishParagraph, so words that come after its first text still
// count. Lengths are in twips, 20 to a point.
struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
    bool bullet = false;
};

// What an opening brace copies and a closing brace drops, so a change made inside a group ends
// with it: {\b x} y makes x bold and leaves y as it was.
struct GroupState {
    CharState chars;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool bulletLevel = false;
};

struct FontEntry {
    QString name;
    int codePage = 0;
};

class RtfReader {
public:
    RtfReader(const QByteArray& rtf, QTextDocument* document) : m_rtf(rtf), m_cursor(document) {}

    void run()
    {
        // The bottom state belongs to no brace and endGroup does not pop it, so top() stays valid
        // even with more closing braces than opening ones.
        m_groups.append(GroupState());
        m_position = qMax<qsizetype>(0, m_rtf.indexOf('{'));
        while (m_position < m_rtf.size()) {
            const char c = m_rtf.at(m_position);
            if (c == '{') {
                flushBytes();
                m_groups.append(m_groups.last());
                m_pendingSkip = 0;
                ++m_position;
            } else if (c == '}') {
                flushBytes();
                endGroup();
                ++m_position;
            } else if (c == '\\') {
                ++m_position;
                readControl();
            } else if (isIgnoredByte(c)) {
                ++m_position;
            } else if (uchar(c) >= 0x80) {
                byte(c);
                ++m_position;
            } else {
                readPlainText();
            }
        }
        flushBytes();
        if (m_paragraphOpen)
            finishParagraph();
    }

private:
    // Line breaks and other control characters in the file are no text (the writer never
    // writes them); a tab is.
    static bool isIgnoredByte(char c) { return uchar(c) < 0x20 && c != '\t'; }

    GroupState& top() { return m_groups.last(); }

    void endGroup()
    {
        if (m_groups.size() <= 1)
            return;
        const GroupState closed = m_groups.takeLast();
        // A font entry normally ends at ';', which commits and clears the name. A name left
        // without one is committed here; the empty check keeps the closing brace from overwriting
        // a committed name with nothing.
        if (closed.destination == Destination::FontTable && !m_fontName.trimmed().isEmpty())
            commitFont();
        // The mark seen in the \pn group belongs to the paragraph around it, so it is handed to
        // the parent state, on top now that the group is popped.
        if (closed.destination == Destination::Bullet && closed.bulletLevel)
            top().paragraph.bullet = true;
        m_pendingSkip = 0;
    }

    void readPlainText()
    {
        const qsizetype start = m_position;
        while (m_position < m_rtf.size()) {
            const char c = m_rtf.at(m_position);
            if (c == '{' || c == '}' || c == '\\' || isIgnoredByte(c) || uchar(c) >= 0x80)
                break;
            ++m_position;
        }
        QString text = QString::fromLatin1(m_rtf.constData() + start, m_position - start);
        flushBytes();
        if (m_pendingSkip > 0) {
            const qsizetype dropped = qMin<qsizetype>(m_pendingSkip, text.size());
            text.remove(0, dropped);
            m_pendingSkip -= int(dropped);
        }
        emitText(text);
    }

    void readControl()
    {
        if (m_position >= m_rtf.size())
            return;
        const char c = m_rtf.at(m_position);
        if (!std::isalpha(uchar(c))) {
            ++m_position;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_position;
        while (m_position < m_rtf.size() && std::isalpha(uchar(m_rtf.at(m_position))))
            ++m_position;
        const QByteArray word = m_rtf.mid(start, m_position - start);
        bool hasParameter = false;
        qint64 parameter = 0;
        bool negative = false;
        if (m_position < m_rtf.size() && m_rtf.at(m_position) == '-') {
            negative = true;
            ++m_position;
        }
        while (m_position < m_rtf.size() && std::isdigit(uchar(m_rtf.at(m_position)))) {
            hasParameter = true;
            // Further digits are read but not added. The largest value that passes, 99999999,
            // grows to at most 999999999, which still fits the int handed to controlWord.
            if (parameter < 100000000)
                parameter = parameter * 10 + (m_rtf.at(m_position) - '0');
            ++m_position;
        }
        // One space ends the control word and is part of it; a second space is text.
        if (m_position < m_rtf.size() && m_rtf.at(m_position) == ' ')
            ++m_position;
        // Pending bytes belong to the formatting before this word, so they are decoded and
        // inserted before it can change the font or code page.
        flushBytes();
        controlWord(word, hasParameter, int(negative ? -parameter : parameter));
    }

    void controlSymbol(char c)
    {
        // Consecutive \'xx escapes have to collect in m_bytes, as a double-byte character may come
        // as two of them; other symbols end the run.
        if (c != '\'')
            flushBytes();
        switch (c) {
        case '\'': {
            const QByteArray digits = m_rtf.mid(m_position, 2);
            bool ok = false;
            const int value = digits.toInt(&ok, 16);
            m_position += digits.size();
            if (ok)
                byte(char(value));
            return;
        }
        case '*':
            // Holds until the next control word, which takes and clears it.
            m_starPending = true;
            return;
        case '\\': case '{': case '}':
            emitText(QString(QChar::fromLatin1(c)));
            return;
        case '~':
            emitText(QString(QChar(QChar::Nbsp)));
            return;
        case '_':
            emitText(QString(QChar(0x2011)));
            return;
        case '\r': case '\n':
            paragraphBreak();
            return;
        default:
            return;
        }
    }

    void controlWord(const QByteArray& word, bool hasParameter, int parameter)
    {
        const bool starred = m_starPending;
        m_starPending = false;
        GroupState& state = top();
        const bool on = !hasParameter || parameter != 0;
        // Raw bytes follow, braces included: step over them wherever they stand.
        if (word == "bin") {
            m_position = qMin(m_rtf.size(), m_position + qMax(0, parameter));
            return;
        }
        if (state.destination == Destination::Skip)
            return;
        if (word == "u") {
            m_pendingSkip = 0;
            emitText(QString(QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter))));
            m_pendingSkip = state.unicodeSkip;
            return;
        }
        m_pendingSkip = 0;
        // These three are tested before the star, because \pn usually comes as {\*\pn ...} and
        // still has to be read. Other starred destinations turn the group, and the groups nested
        // in it, into skipped text.
        if (word == "fonttbl") {
            state.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            state.destination = Destination::ColorTable;
            m_colour = {};
        } else if (word == "pn") {
            state.destination = Destination::Bullet;
        } else if (starred || isSkippedDestination(word)) {
            state.destination = Destination::Skip;
        } else if (state.destination == Destination::FontTable) {
            fontTableWord(word, parameter);
        } else if (state.destination == Destination::ColorTable) {
            colourTableWord(word, parameter);
        } else if (state.destination == Destination::Bullet) {
            if (word == "pnlvlblt")
                state.bulletLevel = true;
        } else if (!documentWord(word, hasParameter, parameter) && !paragraphWord(word, parameter)) {
            characterWord(word, on, parameter);
        }
    }

    // \f starts an entry, and the words after it fill that entry through m_fontIndex. With
    // \fcharset ahead of the name, flushBytes can decode the name's own bytes in that font's code
    // page.
    void fontTableWord(const QByteArray& word, int parameter)
    {
        if (word == "f") {
            m_fontIndex = parameter;
            m_fontName.clear();
        } else if (word == "fcharset") {
            m_fonts[m_fontIndex].codePage = codePageOfCharset(parameter);
        } else if (word == "cpg") {
            m_fonts[m_fontIndex].codePage = parameter;
        }
    }

    void colourTableWord(const QByteArray& word, int parameter)
    {
        const int value = qBound(0, parameter, 255);
        // The first component turns the unset colour into black, so missing ones count as 0. An
        // entry with no component stays invalid, which marks the automatic colour.
        if (!m_colour.isValid() && (word == "red" || word == "green" || word == "blue"))
            m_colour = QColor(0, 0, 0);
        if (word == "red")
            m_colour.setRed(value);
        else if (word == "green")
            m_colour.setGreen(value);
        else if (word == "blue")
            m_colour.setBlue(value);
    }

    bool documentWord(const QByteArray& word, bool hasParameter, int parameter)
    {
        if (word == "ansicpg")
            m_codePage = parameter;
        else if (word == "deff")
            m_defaultFont = top().chars.font = parameter;
        else if (word == "uc")
            top().unicodeSkip = qMax(0, hasParameter ? parameter : 1);
        else if (word == "par" || word == "row")
            paragraphBreak();
        else if (const char16_t symbol = symbolOf(word))
            emitText(QString(QChar(symbol)));
        else
            return false;
        return true;
    }

    bool paragraphWord(const QByteArray& word, int parameter)
    {
        // A positive \ls makes a bullet paragraph whichever list it names, and \ls0 takes the
        // bullet away. \pard resets indents, alignment and bullet together.
        ParagraphState& paragraph = top().paragraph;
        if (word == "pard")
            paragraph = ParagraphState();
        else if (word == "ql")
            paragraph.alignment = Qt::AlignLeft;
        else if (word == "qr")
            paragraph.alignment = Qt::AlignRight;
        else if (word == "qc")
            paragraph.alignment = Qt::AlignHCenter;
        else if (word == "qj")
            paragraph.alignment = Qt::AlignJustify;
        else if (word == "li")
            paragraph.leftTwips = parameter;
        else if (word == "ri")
            paragraph.rightTwips = parameter;
        else if (word == "fi")
            paragraph.firstTwips = parameter;
        else if (word == "ls")
            paragraph.bullet = parameter > 0;
        else
            return false;
        return true;
    }

    void characterWord(const QByteArray& word, bool on, int parameter)
    {
        CharState& chars = top().chars;
        if (word == "plain") {
            // \plain goes back to the \deff font rather than to none, so the text after it keeps
            // that font's family and code page.
            chars = CharState();
            chars.font = m_defaultFont;
        } else if (word == "b") {
            chars.bold = on;
        } else if (word == "i") {
            chars.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash"
                   || word == "ulth" || word == "ulwave") {
            chars.underline = on;
        } else if (word == "ulnone") {
            chars.underline = false;
        } else if (word == "strike" || word == "striked") {
            chars.strike = on;
        } else if (word == "f") {
            chars.font = parameter;
        } else if (word == "fs") {
            chars.halfPoints = qBound(0, parameter, 3276);
        } else if (word == "cf") {
            chars.colour = parameter;
        }
    }

    // Bytes of the current code page: runs are decoded together, so double-byte code pages work.
    void byte(char value)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        m_bytes.append(value);
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = std::exchange(m_bytes, {});
        // Outside document text the font being defined decides, so a font's name is decoded in its
        // own charset. A code page of 0, also the result for an unknown font, gives way to the
        // document's \ansicpg.
        const int fontPage = top().destination == Destination::Text ? m_fonts.value(top().chars.font).codePage
                                                                     : m_fonts.value(m_fontIndex).codePage;
        emitText(decodeCodePage(bytes, fontPage > 0 ? fontPage : m_codePage));
    }

    void emitText(const QString& text)
    {
        if (text.isEmpty())
            return;
        switch (top().destination) {
        case Destination::FontTable:
            fontText(text);
            return;
        case Destination::ColorTable:
            // A ';' closes an entry: ";\red255\green0\blue0;" gives an invalid colour at index 0
            // and red at index 1, so \cf1 is red.
            for (const QChar c : text) {
                if (c == u';') {
                    m_colours.append(m_colour);
                    m_colour = {};
                }
            }
            return;
        case Destination::Bullet:
        case Destination::Skip:
            return;
        case Destination::Text:
            break;
        }
        // Control characters given as \uN are no text either; a tab is. Nor is the mark a document
        // keeps for an embedded object: it shows nothing, and the writer leaves it out.
        QString shown = text;
        shown.removeIf([](QChar c) {
            return (c.unicode() < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter;
        });
        if (shown.isEmpty())
            return;
        // The block for this text is made now, not at the \par before it. The empty block format
        // keeps the last paragraph's margins and list from carrying over.
        if (m_paragraphEnded) {
            m_cursor.insertBlock(QTextBlockFormat(), charFormat());
            m_paragraphEnded = false;
        }
        m_paragraphOpen = true;
        m_cursor.insertText(shown, charFormat());
    }

    // A font's name holds no control characters (the writer could not write them back).
    void fontText(const QString& text)
    {
        for (const QChar c : text) {
            if (c == u';')
                commitFont();
            else if (c.unicode() >= 0x20 && c != QChar::ObjectReplacementCharacter)
                m_fontName.append(c);
        }
    }

    void commitFont()
    {
        m_fonts[m_fontIndex].name = m_fontName.trimmed();
        m_fontName.clear();
    }

    QTextCharFormat charFormat() const
    {
        const CharState& chars = m_groups.last().chars;
        QTextCharFormat format;
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strike);
        const QString family = m_fonts.value(chars.font).name;
        if (!family.isEmpty())
            format.setFontFamilies(QStringList{family});
        // \fs counts half points: \fs21 gives 10.5 points.
        if (chars.halfPoints > 0)
            format.setFontPointSize(chars.halfPoints / 2.0);
        // Index 0, invalid entries and numbers beyond the table leave the foreground unset, so the
        // writer gives such text no \cf.
        if (chars.colour > 0 && chars.colour < m_colours.size() && m_colours.at(chars.colour).isValid())
            format.setForeground(m_colours.at(chars.colour));
        return format;
    }

    // "\par" ends the paragraph; the next one begins with its first text, so the closing "\par"
    // of a file adds no empty paragraph.
    void paragraphBreak()
    {
        if (top().destination != Destination::Text)
            return;
        // A break right after a break is an empty paragraph, whose block no text has made yet. For
        // a\par\par b, the second \par inserts the empty block and b then opens the third.
        if (m_paragraphEnded)
            m_cursor.insertBlock(QTextBlockFormat(), charFormat());
        finishParagraph();
        m_paragraphEnded = true;
        m_paragraphOpen = false;
    }

    void finishParagraph()
    {
        const ParagraphState& paragraph = top().paragraph;
        QTextBlockFormat format;
        format.setAlignment(paragraph.alignment);
        // The writer adds the 360 twips of hang back: \li720 is kept as 360 twips, a margin of 18,
        // and written as 18 * 20 + 360 = 720. An \li below 360 gives a margin of 0.
        const int left = paragraph.bullet ? qMax(0, paragraph.leftTwips - BulletHangTwips) : paragraph.leftTwips;
        format.setLeftMargin(double(left) / TwipsPerPoint);
        format.setRightMargin(double(paragraph.rightTwips) / TwipsPerPoint);
        if (!paragraph.bullet)
            format.setTextIndent(double(paragraph.firstTwips) / TwipsPerPoint);
        // Set before the block joins a list, since a new block format replaces the property that
        // ties the block to its list.
        m_cursor.setBlockFormat(format);
        const QTextBlock block = m_cursor.block();
        if (!paragraph.bullet) {
            m_list = nullptr;
            return;
        }
        // Bullet paragraphs in a row share one list; a plain one in between clears m_list, so the
        // next bullet starts a new list.
        if (m_list && block.previous().isValid() && block.previous().textList() == m_list) {
            m_list->add(block);
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(QTextListFormat::ListDisc);
            m_list = m_cursor.createList(listFormat);
        }
    }

    const QByteArray& m_rtf;
    QTextCursor m_cursor;
    qsizetype m_position = 0;
    QList<GroupState> m_groups;
    QHash<int, FontEntry> m_fonts;
    int m_fontIndex = 0;
    QString m_fontName;
    QList<QColor> m_colours;
    QColor m_colour;
    int m_codePage = 1252;
    int m_defaultFont = -1;
    int m_pendingSkip = 0;
    bool m_starPending = false;
    // Bytes not decoded yet; ignored line breaks in the file do not split them.
    QByteArray m_bytes;
    // Text was inserted since the last break, so run still has to format that paragraph when the
    // input ends without a \par.
    bool m_paragraphOpen = false;
    bool m_paragraphEnded = false;
    // The list of the paragraph before, null after a plain one; the document owns it.
    QTextList* m_list = nullptr;
};

// Writing.

QByteArray escapedText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\').append(char(u));
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u == QChar::LineSeparator) {
            out.append("\\line ");
        } else if (u == QChar::Nbsp) {
            out.append("\\~");
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            // The reader drops these too, so they would not survive a round trip.
            continue;
        } else if (u < 0x80) {
            out.append(char(u));
        } else {
            out.append("\\u").append(QByteArray::number(u > 32767 ? int(u) - 65536 : int(u)));
            int fallback = u >= 0xA0 && u <= 0xFF ? int(u) : -1;
            for (int i = 0; fallback < 0 && i < int(Cp1252High.size()); ++i) {
                if (Cp1252High[i] == u && u != 0xFFFD)
                    fallback = 0x80 + i;
            }
            if (fallback < 0)
                out.append('?');
            else
                out.append("\\'").append(QByteArray::number(fallback, 16).rightJustified(2, '0'));
        }
    }
    return out;
}

QString familyOf(const QTextCharFormat& format, const QString& defaultFamily)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return defaultFamily;
}

// m_fonts and m_colours grow while the paragraphs are written, and the order of their entries
// gives the numbers used in the file, so entries must not be moved or removed.
class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument* document) : m_document(document)
    {
        m_defaultFamily = document->defaultFont().family();
        // pointSizeF is -1 for a font sized in pixels; 12 points are used then.
        m_defaultPoints = document->defaultFont().pointSizeF() > 0 ? document->defaultFont().pointSizeF() : 12.0;
        // Font 0 is the document's default, which \deff0 in the header and \f0 in the bullet mark
        // refer to.
        m_fonts.append(m_defaultFamily);
    }

    QByteArray write()
    {
        // The body comes first because runHead adds fonts and colours as it meets them; the tables
        // of the header are written from the finished lists.
        QByteArray body;
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
            body.append(paragraph(block));
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out.append("{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escapedText(m_fonts.at(i)) + ";}");
        // The ';' right after \colortbl is the automatic colour at index 0, so the first entry of
        // m_colours is number 1, as runHead counts with index + 1.
        out.append("}\n{\\colortbl;");
        for (const QColor& colour : std::as_const(m_colours))
            out.append("\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green())
                       + "\\blue" + QByteArray::number(colour.blue()) + ';');
        out.append("}\n");
        out.append(body);
        out.append("}\n");
        return out;
    }

private:
    QByteArray paragraph(const QTextBlock& block)
    {
        const QTextBlockFormat format = block.blockFormat();
        QByteArray out = "\\pard";
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignJustify)
            out.append("\\qj");
        else if (alignment & Qt::AlignHCenter)
            out.append("\\qc");
        else if (alignment & Qt::AlignRight)
            out.append("\\qr");
        else
            out.append("\\ql");
        int left = qRound(format.leftMargin() * TwipsPerPoint);
        int first = qRound(format.textIndent() * TwipsPerPoint);
        const bool bullet = block.textList() != nullptr;
        if (bullet) {
            // RTF writes a hanging bullet as a left indent with a negative first line: a margin of
            // 0 gives \li360\fi-360.
            left += BulletHangTwips;
            first = -BulletHangTwips;
            // \pntext is the plain mark for readers without list support; \pn is for those that
            // have it, and RtfReader takes the bullet from there. \pnindent360 repeats
            // BulletHangTwips as text and has to change with it.
            out.append("{\\pntext\\f0\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent360{\\pntxtb\\'95}}");
        }
        if (left != 0)
            out.append("\\li" + QByteArray::number(left));
        if (first != 0)
            out.append("\\fi" + QByteArray::number(first));
        const int right = qRound(format.rightMargin() * TwipsPerPoint);
        if (right != 0)
            out.append("\\ri" + QByteArray::number(right));
        out.append(' ');
        // Neighbouring fragments whose formats differ only where RTF says nothing are one run: read
        // back, they are one fragment, and the text is written the same way again.
        QByteArray head;
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QByteArray fragmentHead = runHead(fragment.charFormat());
            // A different head closes the run collected so far: plain "ab" followed by bold "c"
            // gives two groups. An equal head lets the text grow instead.
            if (fragmentHead != head && !text.isEmpty()) {
                out.append(head).append(' ').append(escapedText(text)).append('}');
                text.clear();
            }
            head = fragmentHead;
            text += fragment.text();
        }
        if (!text.isEmpty())
            out.append(head).append(' ').append(escapedText(text)).append('}');
        out.append("\\par\n");
        return out;
    }

    QByteArray runHead(const QTextCharFormat& format)
    {
        const QString family = familyOf(format, m_defaultFamily);
        qsizetype font = m_fonts.indexOf(family);
        if (font < 0) {
            font = m_fonts.size();
            m_fonts.append(family);
        }
        // A run without a size of its own gets the document's default written out; 10.5 points
        // become \fs21.
        const double points = format.fontPointSize() > 0 ? format.fontPointSize() : m_defaultPoints;
        QByteArray out = "{\\f" + QByteArray::number(font) + "\\fs" + QByteArray::number(qRound(points * 2));
        // \b is on or off, so DemiBold and heavier weights are written alike and read back as
        // Bold.
        if (format.fontWeight() >= QFont::DemiBold)
            out.append("\\b");
        if (format.fontItalic())
            out.append("\\i");
        if (format.fontUnderline())
            out.append("\\ul");
        if (format.fontStrikeOut())
            out.append("\\strike");
        if (format.foreground().style() != Qt::NoBrush) {
            const QColor colour = format.foreground().color();
            qsizetype index = m_colours.indexOf(colour);
            if (index < 0) {
                index = m_colours.size();
                m_colours.append(colour);
            }
            out.append("\\cf" + QByteArray::number(index + 1));
        }
        return out;
    }

    const QTextDocument* m_document;
    QString m_defaultFamily;
    double m_defaultPoints = 12.0;
    QStringList m_fonts;
    QList<QColor> m_colours;
};

} // namespace

bool RtfDocument::isRtf(const QByteArray& bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && std::isspace(uchar(bytes.at(start))))
        ++start;
    // For empty or blank input start equals the size, which sliced accepts, and the result is
    // false.
    return QByteArrayView(bytes).sliced(start).startsWith("{\\rtf");
}

bool RtfDocument::read(const QByteArray& rtf, QTextDocument* document)
{
    // Returns before the clear, so a document offered other bytes keeps its contents.
    if (!isRtf(rtf))
        return false;
    document->clear();
    RtfReader(rtf, document).run();
    return true;
}

QByteArray RtfDocument::write(const QTextDocument* document)
{
    return RtfWriter(document).write();
}

} // namespace data
