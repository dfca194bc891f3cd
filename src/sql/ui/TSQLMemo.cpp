/*
 * Implements a SQL text editor on top of QScintilla: loading text, marking special lines, finding
 * words, and moving the caret and selection. The error line, execution line and breakpoints are
 * kept as line numbers in members, and the coloured marks are only a picture of them: a setter
 * changes the number and calls refreshLineMarks, which wipes the marks and draws them anew. Text
 * changes reach onTextChanged, which drops the error line and redraws the others. Lines and
 * columns count from 1 in this interface but from 0 in QScintilla, and Scintilla positions count
 * UTF-8 bytes, so values are converted on the way in and out.
 */
#include "TSQLMemo.h"

#include "EditorDocumentLoader.h"
#include "SqlLexer.h"
#include "sql/TIBwmSQLSyn.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>

namespace sql {

namespace {

const QColor errorBackground(0x80, 0x00, 0x00);
const QColor breakpointBackground(0xFF, 0x00, 0x00);

// What Scintilla keeps with a document rather than with the control, as get and set messages:
// a document made elsewhere takes the control's values.
struct DocumentSetting {
    unsigned int get;
    unsigned int set;
};
// Settings whose value is a plain number, returned by the get message and passed back as the first
// argument of the set message.
constexpr DocumentSetting numberSettings[] = {
    {QsciScintillaBase::SCI_GETCODEPAGE, QsciScintillaBase::SCI_SETCODEPAGE},
    {QsciScintillaBase::SCI_GETEOLMODE, QsciScintillaBase::SCI_SETEOLMODE},
    {QsciScintillaBase::SCI_GETTABWIDTH, QsciScintillaBase::SCI_SETTABWIDTH},
    {QsciScintillaBase::SCI_GETINDENT, QsciScintillaBase::SCI_SETINDENT},
    {QsciScintillaBase::SCI_GETUSETABS, QsciScintillaBase::SCI_SETUSETABS},
    {QsciScintillaBase::SCI_GETTABINDENTS, QsciScintillaBase::SCI_SETTABINDENTS},
    {QsciScintillaBase::SCI_GETBACKSPACEUNINDENTS, QsciScintillaBase::SCI_SETBACKSPACEUNINDENTS},
    {QsciScintillaBase::SCI_GETLINEENDTYPESALLOWED, QsciScintillaBase::SCI_SETLINEENDTYPESALLOWED},
    {QsciScintillaBase::SCI_GETREADONLY, QsciScintillaBase::SCI_SETREADONLY},
};
// Settings whose value is a string of bytes, passed through a pointer. The word characters must
// stay first: setting them puts the whitespace and punctuation sets back to their defaults, which
// would undo those two if they had been set earlier.
constexpr DocumentSetting characterSettings[] = {
    {QsciScintillaBase::SCI_GETWORDCHARS, QsciScintillaBase::SCI_SETWORDCHARS},
    {QsciScintillaBase::SCI_GETWHITESPACECHARS, QsciScintillaBase::SCI_SETWHITESPACECHARS},
    {QsciScintillaBase::SCI_GETPUNCTUATIONCHARS, QsciScintillaBase::SCI_SETPUNCTUATIONCHARS},
};

} // namespace

// The font has to be set before setHighlighter, which hands font() on to the new lexer. With a
// null highlighter the call still runs through and leaves the control without a lexer.
TSQLMemo::TSQLMemo(QWidget* parent, TIBwmSQLSyn* highlighter)
    : QsciScintilla(parent)
{
    setUtf8(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setupMargins();
    setIndicatorDrawUnder(false, IndicatorLink);
    indicatorDefine(PlainIndicator, IndicatorLink);
    setIndicatorForegroundColor(Qt::blue, IndicatorLink);
    // A background marker cannot change the colour of the letters, so the white text of a marked
    // line comes from this indicator, filled over the line by markLine.
    indicatorDefine(TextColorIndicator, IndicatorLineText);
    setIndicatorForegroundColor(Qt::white, IndicatorLineText);
    // Our handler runs before any the form connects, so the error mark is gone when it does.
    connect(this, &QsciScintilla::textChanged, this, &TSQLMemo::onTextChanged);
    setHighlighter(highlighter);
}

void TSQLMemo::setupMargins()
{
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("00000"));
    // An empty mask keeps every marker out of the line number margin.
    setMarginMarkerMask(0, 0);
    setMarginType(1, SymbolMargin);
    setMarginWidth(1, 16);
    // The mask has one bit per marker number: 1 | 4 | 2 = 7 lets markers 0 to 2 into this margin.
    // The whole-line markers 3 to 5 and the custom ones from 10 stay out of it and show only as
    // line backgrounds.
    setMarginMarkerMask(1, (1 << MarkerError) | (1 << MarkerExecution) | (1 << MarkerBreakpoint));

    markerDefine(RightTriangle, MarkerError);
    setMarkerBackgroundColor(errorBackground, MarkerError);
    setMarkerForegroundColor(Qt::white, MarkerError);
    markerDefine(RightArrow, MarkerExecution);
    setMarkerBackgroundColor(QColor(0x00, 0xA0, 0x00), MarkerExecution);
    setMarkerForegroundColor(Qt::black, MarkerExecution);
    markerDefine(Circle, MarkerBreakpoint);
    setMarkerBackgroundColor(breakpointBackground, MarkerBreakpoint);
    setMarkerForegroundColor(Qt::black, MarkerBreakpoint);

    markerDefine(Background, LineError);
    setMarkerBackgroundColor(errorBackground, LineError);
    markerDefine(Background, LineExecution);
    setMarkerBackgroundColor(palette().color(QPalette::Highlight), LineExecution);
    markerDefine(Background, LineBreakpoint);
    setMarkerBackgroundColor(breakpointBackground, LineBreakpoint);
}

// Swaps the lexer along with the highlighter. The same highlighter again is a no-op once a lexer
// exists, so the text is not styled anew for nothing.
void TSQLMemo::setHighlighter(TIBwmSQLSyn* highlighter)
{
    if (m_lexer && m_highlighter == highlighter)
        return;
    m_highlighter = highlighter;
    QsciLexer* old = lexer();
    m_lexer = highlighter ? new SqlLexer(highlighter, this) : nullptr;
    // The base font must be in place before setLexer, because attaching a lexer applies its fonts
    // to the control's styles.
    if (m_lexer)
        m_lexer->setBaseFont(font());
    // The new lexer is attached while the old one still exists, since setLexer first detaches the
    // old one; only then may it be deleted.
    setLexer(m_lexer);
    delete old; // owned by this control as its Qt child
}

void TSQLMemo::setUtf8Text(const QByteArray& text)
{
    // A loaded text starts a fresh history: keeping a copy of it for undo only costs time.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(text.size() + 1)); // one allocation, not many
    // The length is passed explicitly, so a NUL byte does not end the text early. Appending leaves
    // the caret where SCI_CLEARALL put it, at the start.
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    // This also sets the save point, so it has to follow the append for the loaded text to count
    // as unmodified.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
}

// Works in three steps: read the settings from the current document, swap the documents, write the
// settings into the new one. Markers belong to the document as well, so the new one arrives
// without ours; the textChanged signal at the end leads to onTextChanged, which draws the
// execution and breakpoint lines again.
void TSQLMemo::showLoadedDocument(EditorDocumentLoader& loader)
{
    void* document = loader.takeDocument();
    // With no document to take, the current text, its settings and its undo history stay as they
    // are.
    if (!document)
        return;
    // The values must be read before SCI_SETDOCPOINTER, because afterwards the same messages
    // answer for the new document.
    QList<long> numbers;
    for (const DocumentSetting& setting : numberSettings)
        numbers << SendScintilla(setting.get);
    QList<QByteArray> characters;
    for (const DocumentSetting& setting : characterSettings) {
        // Called with a null pointer, the message only returns the number of characters; the
        // second call fills a buffer of that size.
        QByteArray set(SendScintilla(setting.get, 0UL, static_cast<void*>(nullptr)), '\0');
        SendScintilla(setting.get, 0UL, static_cast<void*>(set.data()));
        characters << set;
    }
    // The control takes a reference of its own; the loader's goes, and with it the old document.
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    // The values are matched to their set messages by index, so both loops over a table must run
    // in the same order.
    for (qsizetype i = 0; i < numbers.size(); ++i)
        SendScintilla(numberSettings[i].set, static_cast<unsigned long>(numbers.at(i)));
    for (qsizetype i = 0; i < characters.size(); ++i)
        SendScintilla(characterSettings[i].set, 0UL, characters.at(i).constData());
    // Whether undo is collected is also a property of the document, so it is switched on here
    // whatever state the loader left it in.
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    // The text changed as a whole, as after setUtf8Text.
    emit textChanged();
}

QByteArray TSQLMemo::utf8Text() const
{
    const auto length = SendScintilla(SCI_GETLENGTH);
    // The pointer leads into Scintilla's own buffer and holds only until the text changes, so the
    // bytes are copied into the result at once.
    const auto* bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArray(bytes, qsizetype(length));
}

// ---- error, execution and breakpoint lines -------------------------------------------------

void TSQLMemo::SetErrorLine(int line, int column)
{
    m_errorLine = line;
    setCursorPosition(line - 1, std::max(column - 1, 0));
    refreshLineMarks();
    ensureCursorVisible();
}

void TSQLMemo::ClearErrorLine()
{
    // Runs on every text change, so the usual case without an error line returns before the costly
    // redraw.
    if (m_errorLine == -1)
        return;
    m_errorLine = -1;
    refreshLineMarks();
}

void TSQLMemo::SetExecutionLine(int line)
{
    // No range check is needed: refreshLineMarks passes over a number outside the text, which is
    // how -1 removes the mark.
    m_executionLine = line;
    refreshLineMarks();
}

void TSQLMemo::ShowExecutionLine(int line, int column)
{
    SetExecutionLine(line);
    setCursorPosition(line - 1, std::max(column - 1, 0));
    ensureCursorVisible();
}

void TSQLMemo::AddBreakpointLine(int line)
{
    // Only a line that was not in the set yet causes a redraw. A line beyond the end of the text
    // is kept and gets its mark when a later redraw finds that the text has grown that far.
    if (m_breakpoints.insert(line).second)
        refreshLineMarks();
}

void TSQLMemo::RemoveBreakpointLine(int line)
{
    if (m_breakpoints.erase(line))
        refreshLineMarks();
}

TSQLMemo::SpecialLineColors TSQLMemo::lineColors(int line) const
{
    SpecialLineColors colors;
    if (line == m_errorLine)
        colors = {true, Qt::white, errorBackground};
    if (line == m_executionLine)
        colors = {true, Qt::white, palette().color(QPalette::Highlight)};
    if (m_breakpoints.count(line))
        colors = {true, Qt::white, breakpointBackground};
    // The handler receives the colours worked out so far and may clear special. refreshLineMarks
    // then leaves the line without any mark, its margin symbols included.
    if (m_onSpecialLineColors)
        m_onSpecialLineColors(line, colors);
    return colors;
}

// An empty handler is allowed and takes refreshLineMarks back to marking only the error, execution
// and breakpoint lines.
void TSQLMemo::setOnSpecialLineColors(SpecialLineColorsHandler handler)
{
    m_onSpecialLineColors = std::move(handler);
    refreshLineMarks();
}

namespace {

// The slot of a colour among the custom ones; a new colour takes the next slot, defined by
// `define`. Past the last slot the colours share it, so the line stays marked.
int colourSlot(QList<QColor>& colours, const QColor& colour, int first, int count,
               const std::function<void(int slot)>& define)
{
    // For markers, first is 10 and count is 14. The first colour gets index 0 and marker 10, the
    // fourteenth index 13 and marker 23. A fifteenth finds 14 colours stored, so min(14, 13) gives
    // index 13 again: it is not stored, and marker 23 is redefined with its colour.
    qsizetype index = colours.indexOf(colour);
    if (index < 0) {
        index = std::min<qsizetype>(colours.size(), count - 1);
        // A colour is stored only while a slot is free, so its place in the list always equals its
        // slot and the list never grows past count.
        if (index == colours.size())
            colours << colour;
        define(first + int(index));
    }
    return first + int(index);
}

} // namespace

int TSQLMemo::customMarker(const QColor& background)
{
    return colourSlot(m_customBackgrounds, background, LineCustomFirst, LineCustomCount, [&](int marker) {
        markerDefine(Background, marker);
        setMarkerBackgroundColor(background, marker);
    });
}

int TSQLMemo::customIndicator(const QColor& foreground)
{
    return colourSlot(m_customForegrounds, foreground, IndicatorCustomFirst, IndicatorCustomCount, [&](int indicator) {
        indicatorDefine(TextColorIndicator, indicator);
        setIndicatorForegroundColor(foreground, indicator);
    });
}

// Marks a line in the colours from lineColors. The margin symbols still follow the members, so a
// handler that recolours a breakpoint line does not hide its breakpoint symbol.
void TSQLMemo::markCustomLine(int line, const SpecialLineColors& colors)
{
    const int index = line - 1;
    if (line == m_errorLine)
        markerAdd(index, MarkerError);
    if (line == m_executionLine)
        markerAdd(index, MarkerExecution);
    if (m_breakpoints.count(line))
        markerAdd(index, MarkerBreakpoint);
    markerAdd(index, customMarker(colors.background));
    // Without a valid foreground the text keeps the colours of the syntax highlighting.
    if (!colors.foreground.isValid())
        return;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(index));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(index));
    // SCI_INDICATORFILLRANGE works on the current indicator, so that is chosen first. The range
    // stops before the line break.
    SendScintilla(SCI_SETINDICATORCURRENT, customIndicator(colors.foreground));
    SendScintilla(SCI_INDICATORFILLRANGE, start, end - start);
}

void TSQLMemo::refreshLineMarks()
{
    // Relies on the Marker values running from 0 to 5 without a gap; a new marker must fall inside
    // this range to be wiped here.
    for (int marker = MarkerError; marker <= LineBreakpoint; ++marker)
        markerDeleteAll(marker);
    SendScintilla(SCI_SETINDICATORCURRENT, IndicatorLineText);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, long(length()));
    for (int marker = LineCustomFirst; marker < LineCustomFirst + LineCustomCount; ++marker)
        markerDeleteAll(marker);
    for (int indicator = IndicatorCustomFirst; indicator < IndicatorCustomFirst + IndicatorCustomCount; ++indicator) {
        SendScintilla(SCI_SETINDICATORCURRENT, indicator);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0L, long(length()));
    }
    if (m_onSpecialLineColors) {
        // The form's handler may mark any line: every line is asked.
        for (int line = 1; line <= this->lines(); ++line) {
            if (const SpecialLineColors colors = lineColors(line); colors.special)
                markCustomLine(line, colors);
        }
        return;
    }
    // The set merges roles that share a line, so markLine runs once per line. Breakpoints 3 and 7
    // with the error on 3 and no execution line give -1, 3 and 7, and the range test drops -1.
    std::set<int> lines = m_breakpoints;
    lines.insert(m_errorLine);
    lines.insert(m_executionLine);
    for (int line : lines)
        if (line >= 1 && line <= this->lines())
            markLine(line);
}

// Expects a line that has at least one of the three roles, as the last choice of background is the
// error one. A line that is both breakpoint and execution line gets both margin symbols but only
// the breakpoint background.
void TSQLMemo::markLine(int line)
{
    const int index = line - 1;
    const bool breakpoint = m_breakpoints.count(line) > 0;
    if (line == m_errorLine)
        markerAdd(index, MarkerError);
    if (line == m_executionLine)
        markerAdd(index, MarkerExecution);
    if (breakpoint)
        markerAdd(index, MarkerBreakpoint);
    // One background per line, chosen by the same precedence as lineColors.
    markerAdd(index, breakpoint ? LineBreakpoint : line == m_executionLine ? LineExecution : LineError);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(index));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(index));
    SendScintilla(SCI_SETINDICATORCURRENT, IndicatorLineText);
    SendScintilla(SCI_INDICATORFILLRANGE, start, end - start);
}

void TSQLMemo::onTextChanged()
{
    ClearErrorLine();
    // Markers travel with edited lines; ours stay on their line numbers.
    if (m_executionLine != -1 || !m_breakpoints.empty())
        refreshLineMarks();
}

// ---- words and positions --------------------------------------------------------------------

QString TSQLMemo::WordAtPos(int column, int line) const
{
    if (line < 1 || line > lines())
        return {};
    QString text = this->text(line - 1);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return wordAtColumn(text, column, m_highlighter && m_highlighter->dialect3()).text;
}

QString TSQLMemo::WordAtCaret() const
{
    return WordAtPos(GetCaretX(), GetCaretY());
}

QPoint TSQLMemo::PixelToCaret(const QPoint& pixel) const
{
    // The position counts bytes, while lineIndexFromPosition counts characters, so a two-byte
    // letter before the point takes up one column, not two.
    const long position = SendScintilla(SCI_POSITIONFROMPOINT, pixel.x(), pixel.y());
    int line = 0;
    int index = 0;
    lineIndexFromPosition(int(position), &line, &index);
    return {index + 1, line + 1};
}

QPoint TSQLMemo::GetCaretPixelPos() const
{
    const long position = SendScintilla(SCI_GETCURRENTPOS);
    return {int(SendScintilla(SCI_POINTXFROMPOSITION, 0L, position)),
            int(SendScintilla(SCI_POINTYFROMPOSITION, 0L, position)) + 1};
}

// Counts characters without the line break. A line of four characters, one of them stored in two
// bytes, spans five positions and gives 4.
int TSQLMemo::lineCharacters(int line) const
{
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line - 1));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(line - 1));
    return int(SendScintilla(SCI_COUNTCHARACTERS, start, end));
}

int TSQLMemo::GetCaretX() const
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    return index + 1;
}

int TSQLMemo::GetCaretY() const
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

void TSQLMemo::SetCaretX(int column)
{
    setCursorPosition(GetCaretY() - 1, std::max(column - 1, 0));
}

void TSQLMemo::SetCaretY(int line)
{
    setCursorPosition(std::max(line - 1, 0), GetCaretX() - 1);
}

// Searches from the caret to the end of the text without wrapping round, one line at a time, so an
// occurrence that runs on into the next line is not found.
bool TSQLMemo::FindText(const QString& text, bool matchCase)
{
    if (text.isEmpty())
        return false;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int caretLine = GetCaretY();
    for (int line = caretLine; line <= lines(); ++line) {
        // On the caret line, occurrences starting at or before the caret are passed over.
        const int from = line == caretLine ? GetCaretX() : 0;
        const int found = this->text(line - 1).indexOf(text, from, sensitivity);
        if (found >= 0) {
            // The caret ends up behind the match, so repeated calls move forward. A two-letter
            // match at index 4 leaves the caret at column 7, and the next search of that line
            // starts at index 7.
            setSelection(line - 1, found, line - 1, found + int(text.size()));
            return true;
        }
    }
    return false;
}

void TSQLMemo::SelectMemoRange(qint64 offset, qint64 length, int eolWidth)
{
    const auto lineLength = [this](int line) { return lineCharacters(line); };
    LineColumn begin = lineColumnFromOffset(lineLength, lines(), offset, eolWidth);
    LineColumn end = lineColumnFromOffset(lineLength, lines(), offset + length, eolWidth);
    setSelectionColumns(begin, end);
    const long startPosition = positionFromLineIndex(begin.line - 1, begin.column - 1);
    // The start of the selection is the position with priority, so it stays in view when the whole
    // range does not fit.
    SendScintilla(SCI_SCROLLRANGE, SendScintilla(SCI_GETCURRENTPOS), startPosition);
}

void TSQLMemo::InsertText(const QString& text)
{
    // Replaces the selection if there is one. The message takes a string that ends at its first
    // NUL, so text after a NUL character is not inserted.
    SendScintilla(SCI_REPLACESEL, text.toUtf8().constData());
}

// Keeps the start of the selection and moves its end, counting in characters rather than bytes. A
// length of 0 or less leaves just the caret at the start.
void TSQLMemo::SetSelLength(int length)
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    long end = start;
    if (length > 0) {
        // Scintilla answers 0 for a count beyond the text: the selection then runs to the end.
        end = SendScintilla(SCI_POSITIONRELATIVE, start, long(length));
        if (end == 0)
            end = SendScintilla(SCI_GETLENGTH);
    }
    SendScintilla(SCI_SETSEL, start, end);
}

void TSQLMemo::setExclude(const QStringList& names)
{
    m_exclude = names;
    viewport()->update();
}

} // namespace sql
