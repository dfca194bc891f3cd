// Rich-text BLOBs as RTF: what the editor writes reads back with its formatting, RTF from other
// programs reads with its text, and an office suite reads our files with the same text.
#include "data/RtfDocument.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest/QTest>

using data::RtfDocument;

namespace {

// Beyond seven bits, so the writer has to escape it; formatAt also uses it to find the large red
// run.
const QString Euro = QString(QChar(0x20AC));

// Five paragraphs: mixed character formats centred, a red 14-point line right-aligned with
// "€", two bullets and an indented line.
void buildSample(QTextDocument& document)
{
    // A new document already holds one empty block, so the first paragraph formats that block
    // instead of inserting one. The four insertBlock calls below then bring the total to five.
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    // Each run gets a fresh format, so bold does not carry over into the italic run and a test can
    // check that attributes end where they should.
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Bold "), bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral("italic "), italic);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    cursor.insertText(QStringLiteral("under"), underline);
    QTextCharFormat strike;
    strike.setFontStrikeOut(true);
    cursor.insertText(QStringLiteral(" struck"), strike);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    QTextCharFormat large;
    large.setFontPointSize(14);
    large.setForeground(QColor(255, 0, 0));
    large.setFontFamilies({QStringLiteral("DejaVu Serif")});
    // The empty character format is passed on purpose: insertBlock without arguments would take
    // over the current formats, strike-out included.
    cursor.insertBlock(right, QTextCharFormat());
    // Braces and the backslash are RTF syntax, so this text survives only if the writer escapes
    // them.
    cursor.insertText(QStringLiteral("Price 5 ") + Euro + QStringLiteral(" {net} \\ back"), large);

    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    // createList makes the current block the first item. The plain insertBlock below copies the
    // block format, list membership included, so the second item joins the same list.
    cursor.createList(list);
    cursor.insertText(QStringLiteral("first item"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second item"));

    QTextBlockFormat indented;
    indented.setLeftMargin(36);
    indented.setTextIndent(-9);
    // An explicit block format without a list ends the list here; a plain insertBlock would make a
    // third bullet.
    cursor.insertBlock(indented, QTextCharFormat());
    cursor.insertText(QStringLiteral("Indented"));
}

// Returns the format of the first fragment in the block that contains the text. The text must lie
// within one run, since a match across two fragments is not found; without a match the result is
// an empty format.
QTextCharFormat formatAt(const QTextDocument& document, int blockNumber, const QString& text)
{
    const QTextBlock block = document.findBlockByNumber(blockNumber);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text().contains(text))
            return it.fragment().charFormat();
    }
    return {};
}

// Gives the plain text of the RTF, with paragraphs and line breaks both shown as "\n". A refused
// read returns a marker, so that it cannot be mistaken for a document without text.
QString readText(const QByteArray& rtf)
{
    QTextDocument document;
    if (!RtfDocument::read(rtf, &document))
        return QStringLiteral("(not read)");
    return document.toPlainText();
}

} // namespace

class TestRtfDocument : public QObject {
    Q_OBJECT
private slots:
    void formattingSurvivesWriteAndRead()
    {
        QTextDocument original;
        buildSample(original);
        const QByteArray rtf = RtfDocument::write(&original);
        QVERIFY(RtfDocument::isRtf(rtf));
        // The cast matters where char is signed: byte 0x80 would be -128 there and pass the
        // comparison.
        for (const char byte : rtf)
            QVERIFY2(uchar(byte) < 0x80, "RTF is seven-bit text");

        QTextDocument document;
        QVERIFY(RtfDocument::read(rtf, &document));
        QCOMPARE(document.toPlainText(), original.toPlainText());
        QCOMPARE(document.blockCount(), 5);

        // The mask drops vertical alignment flags, which the comparison is not about.
        QCOMPARE(document.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(formatAt(document, 0, QStringLiteral("Bold")).fontWeight(), int(QFont::Bold));
        QVERIFY(!formatAt(document, 0, QStringLiteral("Bold")).fontItalic());
        QVERIFY(formatAt(document, 0, QStringLiteral("italic")).fontItalic());
        QCOMPARE(formatAt(document, 0, QStringLiteral("italic")).fontWeight(), int(QFont::Normal));
        QVERIFY(formatAt(document, 0, QStringLiteral("under")).fontUnderline());
        QVERIFY(formatAt(document, 0, QStringLiteral("struck")).fontStrikeOut());
        // "struck" directly follows the underlined run, so this fails if underline is not switched
        // off between them.
        QVERIFY(!formatAt(document, 0, QStringLiteral("struck")).fontUnderline());

        QCOMPARE(document.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        const QTextCharFormat large = formatAt(document, 1, Euro);
        QCOMPARE(large.fontPointSize(), 14.0);
        QCOMPARE(large.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(large.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")});
        // Text without a colour must come back with no brush at all, not with an explicit black or
        // the red of the next paragraph.
        QCOMPARE(formatAt(document, 0, QStringLiteral("Bold")).foreground().style(), Qt::NoBrush);

        const QTextBlock first = document.findBlockByNumber(2);
        const QTextBlock second = document.findBlockByNumber(3);
        QVERIFY(first.textList());
        QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDisc);
        // Compares list objects by pointer: two separate one-item lists would look alike but fail
        // here.
        QCOMPARE(second.textList(), first.textList());
        QVERIFY(!document.findBlockByNumber(1).textList());
        QVERIFY(!document.findBlockByNumber(4).textList());

        const QTextBlockFormat indented = document.findBlockByNumber(4).blockFormat();
        QCOMPARE(indented.leftMargin(), 36.0);
        QCOMPARE(indented.textIndent(), -9.0);

        // What was read writes the same again.
        QCOMPARE(RtfDocument::write(&document), rtf);
    }

    // Qt Test pairs this with foreignRtfKeepsItsText by the _data suffix and runs that test once
    // per row. Column names and types must match its QFETCH lines.
    void foreignRtfKeepsItsText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // \* marks a group that a reader may skip if it does not know the word. The nested group
        // goes with it, and text resumes after the matching brace.
        QTest::newRow("unknown starred group") << QByteArray("{\\rtf1 {\\*\\madeup {inner} words}kept\\par}")
                                               << "kept";
        QTest::newRow("information and styles")
            << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}Body}") << "Body";
        // Without \* an unknown word is ignored but its text stays. The space after the word is
        // its delimiter; the one before "there" is text.
        QTest::newRow("unknown word keeps its text") << QByteArray("{\\rtf1 {\\madeupword here} there}")
                                                     << "here there";
        QTest::newRow("font table not shown")
            << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}\\f1 Code}")
            << "Code";
        QTest::newRow("Windows-1252 byte") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80}") << QString::fromUtf8("café €");
        QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1\\uc1 a\\u8364\\'80 b\\u-3913?c}")
                                               << QString::fromUtf8("a€ b") + QChar(0xF0B7) + "c";
        QTest::newRow("unicode without fallback") << QByteArray("{\\rtf1\\uc0\\u1046\\u1046 x}")
                                                  << QString::fromUtf8("ЖЖx");
        // The font's charset decides how bytes decode: 204 is Windows-1251, where cf f0 e8 is
        // "При". Read as Windows-1252 they would give "Ïðè".
        QTest::newRow("Cyrillic font charset")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8}")
            << QString::fromUtf8("При");
        QTest::newRow("escapes and breaks") << QByteArray("{\\rtf1 \\{a\\}\\\\\\tab b\\line c\\par d\\par}")
                                            << "{a}\\\tb\nc\nd";
        QTest::newRow("empty paragraph kept") << QByteArray("{\\rtf1 a\\par\\par b}") << "a\n\nb";
        // Raw line ends in RTF are not text, so nothing follows the last \par and no empty
        // paragraph appears.
        QTest::newRow("closing par adds no paragraph") << QByteArray("{\\rtf1 a\\par\r\n}") << "a";
        QTest::newRow("word bullet text not shown")
            << QByteArray("{\\rtf1{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\fi-360\\li720 item\\par}")
            << "item";
        QTest::newRow("field result kept") << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}")
                                           << "link";
        // After the delimiting space, \bin4 covers the four raw bytes "}}}{". The next brace
        // closes the picture and "b" is text again; counting the raw braces would end the document
        // early.
        QTest::newRow("binary data with braces") << QByteArray("{\\rtf1 a{\\pict\\bin4 }}}{}b}") << "ab";
        // Input that ends inside open groups still counts as read, with the text found so far.
        QTest::newRow("truncated") << QByteArray("{\\rtf1 {\\b half") << "half";
        QTest::newRow("leading white space") << QByteArray("\r\n {\\rtf1 x}") << "x";
        // -4 and 65532 are both U+FFFC, the character Qt uses in a document's text to stand for an
        // embedded object.
        QTest::newRow("object mark is no text") << QByteArray("{\\rtf1\\uc0 a\\u-4 b\\u65532 c}") << "abc";
    }
    void foreignRtfKeepsItsText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(readText(rtf), text);
    }

    // Control characters in a font's name (a tab, \uN below 32) are not part of it: the writer
    // could not write them, and the name would change on the next read.
    void fontNamesDropControlCharacters()
    {
        QTextDocument document;
        QVERIFY(RtfDocument::read(QByteArray("{\\rtf1\\uc0{\\fonttbl{\\f0 Ari\\u1 al\tx \\u0;}}\\f0 T}"), &document));
        QCOMPARE(formatAt(document, 0, QStringLiteral("T")).fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Arialx")});
        const QByteArray written = RtfDocument::write(&document);
        QTextDocument again;
        QVERIFY(RtfDocument::read(written, &again));
        QCOMPARE(RtfDocument::write(&again), written);
    }

    // Fragments whose formats differ only where RTF says nothing (a point size between two half
    // points, a weight between demibold and black) are written as one run, as they read back.
    void formatsRtfCannotTellApartAreOneRun()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat first;
        first.setFontPointSize(9.0);
        first.setFontWeight(QFont::Bold);
        QTextCharFormat second = first;
        second.setFontPointSize(9.1);
        second.setFontWeight(QFont::Black);
        cursor.insertText(QStringLiteral("ab"), first);
        cursor.insertText(QStringLiteral("cd"), second);
        const QByteArray written = RtfDocument::write(&document);
        // \fs counts half points: 9.0 gives 18 and 9.1 gives 18.2, also written as 18. Both
        // weights become \b, so two fragments in the document must come out as a single run.
        QVERIFY2(written.contains("{\\f0\\fs18\\b abcd}"), written.constData());
        QTextDocument again;
        QVERIFY(RtfDocument::read(written, &again));
        QCOMPARE(again.toPlainText(), QStringLiteral("abcd"));
        QCOMPARE(RtfDocument::write(&again), written);
    }

    void listsAndFormatsFromOtherWriters()
    {
        QTextDocument document;
        // The empty entry before the first semicolon is colour 0, which makes blue \cf1. The \pn
        // group applies to the paragraphs after it until \pard resets them, so "one" and "two" are
        // bullets and "three" is not.
        QVERIFY(RtfDocument::read("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}"
                                  "{\\*\\pn\\pnlvlblt}\\b\\cf1 one\\par \\b0 two\\par\\pard\\qc three\\par}",
                                  &document));
        QCOMPARE(document.toPlainText(), QStringLiteral("one\ntwo\nthree"));
        QVERIFY(document.findBlockByNumber(0).textList());
        QCOMPARE(document.findBlockByNumber(1).textList(), document.findBlockByNumber(0).textList());
        QVERIFY(!document.findBlockByNumber(2).textList());
        QCOMPARE(document.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(formatAt(document, 0, QStringLiteral("one")).foreground().color(), QColor(0, 0, 255));
        QCOMPARE(formatAt(document, 0, QStringLiteral("one")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(document, 1, QStringLiteral("two")).fontWeight(), int(QFont::Normal));
    }

    void plainBytesAreNotRtf()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("kept"));
        // The signature counts only at the start, apart from white space; further in, it is
        // ordinary text.
        QVERIFY(!RtfDocument::isRtf("plain {\\rtf1 later}"));
        QVERIFY(!RtfDocument::read("plain text", &document));
        QVERIFY(!RtfDocument::read({}, &document));
        // A refused read, of plain text or of empty input, leaves the document's content as it
        // was.
        QCOMPARE(document.toPlainText(), QStringLiteral("kept"));
    }

    void officeSuiteReadsTheSameText()
    {
        const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            QSKIP("soffice is not installed");
        QTextDocument document;
        buildSample(document);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("sample.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(RtfDocument::write(&document));
        // Closing flushes the data to disk before the other process opens the file.
        file.close();

        QProcess process;
        process.setWorkingDirectory(folder.path());
        // A profile inside the temporary folder keeps the run apart from the user's settings and
        // from an office instance that is already open.
        process.start(office, {QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                               QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), folder.path(),
                               file.fileName()});
        // Allows two minutes, as the first start has to create the profile. A process that did not
        // start also fails here.
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        QFile converted(folder.filePath(QStringLiteral("sample.txt")));
        QVERIFY2(converted.open(QIODevice::ReadOnly), qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
        QString text = QString::fromUtf8(converted.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
        // A line end after the last paragraph leaves an empty entry after the split, which
        // toPlainText does not have.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // The office suite writes the list's bullet marks into the text.
        lines.replaceInStrings(QRegularExpression(QStringLiteral("^\\s*\\x{2022}\\s*")), QString());
        QCOMPARE(lines, document.toPlainText().split(QLatin1Char('\n')));
    }
};

QTEST_MAIN(TestRtfDocument)
#include "tst_rtfdocument.moc"
