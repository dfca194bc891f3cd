/*
 * Turns the code page mark of a dBase file into the name of a Firebird character set.
 * LanguageDriverOfMark only looks the mark up in the table; CharsetOfLanguageDriver adds the
 * default for files without a mark and decides whether the result can be used. When it cannot, the
 * reason comes back through the problem argument and not as an exception, so the caller chooses
 * when to refuse the file.
 */
#include "core/DBFCodePages.h"

#include "fb/TextCodec.h"

#include <array>

namespace converter {

namespace {

// One row of the table below. The lookup takes the first row that fits, so each mark should stand
// there once, and a new row needs the array size raised with it.
struct Mark {
    quint8 mark;
    const char* name;
    // A Firebird character set name, passed as it stands to fb::TextCodec.
    const char* charset;
};

// Every mark of the dBase IV, dBase 5 and Visual FoxPro lists. Kamenicky, Mazovia and the
// Macintosh code pages have no Firebird character set.
constexpr std::array<Mark, 67> Marks = {{
    {0x01, "U.S. MS-DOS", "DOS437"},
    {0x02, "International MS-DOS", "DOS850"},
    {0x03, "Windows ANSI", "WIN1252"},
    {0x04, "Standard Macintosh", ""},
    {0x08, "Danish OEM", "DOS865"},
    {0x09, "Dutch OEM", "DOS437"},
    {0x0A, "Dutch OEM (secondary)", "DOS850"},
    {0x0B, "Finnish OEM", "DOS437"},
    {0x0D, "French OEM", "DOS437"},
    {0x0E, "French OEM (secondary)", "DOS850"},
    {0x0F, "German OEM", "DOS437"},
    {0x10, "German OEM (secondary)", "DOS850"},
    {0x11, "Italian OEM", "DOS437"},
    {0x12, "Italian OEM (secondary)", "DOS850"},
    {0x13, "Japanese Shift-JIS", "SJIS_0208"},
    {0x14, "Spanish OEM (secondary)", "DOS850"},
    {0x15, "Swedish OEM", "DOS437"},
    {0x16, "Swedish OEM (secondary)", "DOS850"},
    {0x17, "Norwegian OEM", "DOS865"},
    {0x18, "Spanish OEM", "DOS437"},
    {0x19, "English OEM (Britain)", "DOS437"},
    {0x1A, "English OEM (Britain) (secondary)", "DOS850"},
    {0x1B, "English OEM (U.S.)", "DOS437"},
    {0x1C, "French OEM (Canada)", "DOS863"},
    {0x1D, "French OEM (secondary)", "DOS850"},
    {0x1F, "Czech OEM", "DOS852"},
    {0x22, "Hungarian OEM", "DOS852"},
    {0x23, "Polish OEM", "DOS852"},
    {0x24, "Portuguese OEM", "DOS860"},
    {0x25, "Portuguese OEM (secondary)", "DOS850"},
    {0x26, "Russian OEM", "DOS866"},
    {0x37, "English OEM (U.S.) (secondary)", "DOS850"},
    {0x40, "Romanian OEM", "DOS852"},
    {0x4D, "Chinese GBK (PRC)", "GBK"},
    {0x4E, "Korean (ANSI/OEM)", "KSC_5601"},
    {0x4F, "Chinese Big 5 (Taiwan)", "BIG_5"},
    {0x50, "Thai (ANSI/OEM)", "TIS620"},
    {0x57, "ANSI", "WIN1252"},
    {0x58, "Western European ANSI", "WIN1252"},
    {0x59, "Spanish ANSI", "WIN1252"},
    {0x64, "Eastern European MS-DOS", "DOS852"},
    {0x65, "Russian MS-DOS", "DOS866"},
    {0x66, "Nordic MS-DOS", "DOS865"},
    {0x67, "Icelandic MS-DOS", "DOS861"},
    {0x68, "Kamenicky (Czech) MS-DOS", ""},
    {0x69, "Mazovia (Polish) MS-DOS", ""},
    {0x6A, "Greek MS-DOS (437G)", "DOS737"},
    {0x6B, "Turkish MS-DOS", "DOS857"},
    {0x6C, "French-Canadian MS-DOS", "DOS863"},
    {0x78, "Traditional Chinese (Hong Kong SAR, Taiwan) Windows", "BIG_5"},
    {0x79, "Korean Windows", "KSC_5601"},
    {0x7A, "Chinese Simplified (PRC, Singapore) Windows", "GBK"},
    {0x7B, "Japanese Windows", "SJIS_0208"},
    {0x7C, "Thai Windows", "TIS620"},
    {0x7D, "Hebrew Windows", "WIN1255"},
    {0x7E, "Arabic Windows", "WIN1256"},
    {0x86, "Greek OEM", "DOS737"},
    {0x87, "Slovenian OEM", "DOS852"},
    {0x88, "Turkish OEM", "DOS857"},
    {0x96, "Russian Macintosh", ""},
    {0x97, "Macintosh EE", ""},
    {0x98, "Greek Macintosh", ""},
    {0xC8, "Eastern European Windows", "WIN1250"},
    {0xC9, "Russian Windows", "WIN1251"},
    {0xCA, "Turkish Windows", "WIN1254"},
    {0xCB, "Greek Windows", "WIN1253"},
    {0xCC, "Baltic Windows", "WIN1257"},
}};

QString MarkText(quint8 mark)
{
    // Only the digits are put in upper case, so the prefix keeps its small x: mark 10 becomes
    // "0a", then "0A", and gives 0x0A.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(mark, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Mark 0x65 gives "Russian MS-DOS" with DOS866. No value means the mark is not listed, which
// differs from a listed code page that has no character set; the caller words the two cases
// differently. Mark 0 is not listed either.
std::optional<DBFLanguageDriver> LanguageDriverOfMark(quint8 mark)
{
    for (const Mark& known : Marks)
        if (known.mark == mark)
            return DBFLanguageDriver{QString::fromLatin1(known.name), QString::fromLatin1(known.charset)};
    return std::nullopt;
}

// Failure shows in problem, not in the result, since a default that is itself empty is returned
// without a problem. Each problem text starts with its verb, so the caller has to put the file in
// front of it.
QString CharsetOfLanguageDriver(quint8 mark, const QString& defaultCharset, QString& problem)
{
    // Cleared first, so that a text left from an earlier call is not taken for this file's.
    problem.clear();
    // Zero means the file names no code page. It has to be handled before the lookup, which would
    // report it as an unknown mark.
    if (mark == 0)
        return defaultCharset;
    const std::optional<DBFLanguageDriver> driver = LanguageDriverOfMark(mark);
    // Has to come before the tests below, which read through driver. Mark 0x30, for example, is in
    // no row and ends here.
    if (!driver) {
        problem = QStringLiteral("names the code page mark %1, which no dBase or FoxPro code page has").arg(MarkText(mark));
        return {};
    }
    // Mark 0x68 is listed, so the message can give its name, Kamenicky, along with the number.
    if (driver->charset.isEmpty()) {
        problem = QStringLiteral("is written in the code page %1 (mark %2), which Firebird has no character set for")
                      .arg(driver->name, MarkText(mark));
        return {};
    }
    // Depends on the machine: a character set Firebird knows may still lack a conversion here, and
    // the same file can then pass on another system.
    if (!fb::TextCodec(driver->charset).converts()) {
        problem = QStringLiteral("is written in the code page %1 (mark %2), which this system has no conversion for")
                      .arg(driver->name, MarkText(mark));
        return {};
    }
    return driver->charset;
}

} // namespace converter
