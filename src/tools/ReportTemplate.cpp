/*
 * Turns template text into a ReportTemplate and back, and saves such text to a file. The parser
 * checks the signature and version on the first line, then walks the other lines once: a section
 * line opens a section, and the lines after it are gathered until the next one, when they are
 * stored as its body. The first error ends the parse, and links between bands are checked only
 * after the walk. The writer puts out the sections in a fixed order and in the form the parser
 * accepts, so a change to one side needs the same change on the other.
 */
#include "ReportTemplate.h"

#include "kito/SafeSaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tools {

namespace {

// Shared by parser and writer. IsReportTemplateSource in ReportStore.cpp has the same words as a
// literal of its own, so both must change together.
const QString Signature = QStringLiteral("ORVANDALE REPORT");

kito::Error lineError(int line, const QString& what)
{
    // The line number goes in first and the free text last, so a "%1" inside a quoted piece of the
    // template is not taken for a place marker.
    return kito::Error(QStringLiteral("Report template, line %1: %2").arg(line).arg(what));
}

// "Name:40|Type:60" -> columns; a caption without a share leaves the width to the layout. Only
// a positive share is one: "Total:0" is a caption, as the writer would give it back.
std::vector<ReportColumn> parseColumns(const QString& text)
{
    std::vector<ReportColumn> columns;
    for (const QString& part : text.split(QLatin1Char('|'))) {
        // The last colon counts, so a caption may hold colons itself: "From: to:30" gives the
        // caption "From: to" with 30 percent.
        const qsizetype colon = part.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int percent = colon >= 0 ? part.mid(colon + 1).toInt(&ok) : 0;
        ok = ok && percent > 0;
        // When what follows the colon is no positive number, the whole part is the caption, colon
        // included. The shares are not checked against a total of 100.
        columns.push_back({ok ? part.left(colon) : part, ok ? percent : 0});
    }
    return columns;
}

QString writeColumns(const std::vector<ReportColumn>& columns)
{
    // No columns give an empty text, which makes WriteReportTemplate leave the attribute out.
    QStringList parts;
    for (const ReportColumn& column : columns)
        parts << (column.percent > 0 ? column.caption + QLatin1Char(':') + QString::number(column.percent)
                                     : column.caption);
    return parts.join(QLatin1Char('|'));
}

// Attributes are name=value pairs separated by white space (a CR or a tab as well as a blank,
// which the writer gives back as one blank); a value may not hold any, except through "_" in
// column captions, which print as blanks.
kito::Result<ReportBand> parseBand(const QString& rest, int line)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = rest.split(space, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return lineError(line, QStringLiteral("a band needs a name"));
    ReportBand band;
    // The first word is the name whatever it looks like; only the words after it are read as
    // attributes.
    band.name = words.first();
    for (qsizetype i = 1; i < words.size(); ++i) {
        // Splits at the first "=", so a value may hold further ones. Without any, the index is -1
        // and the value stays empty, which the test below refuses together with an empty key.
        const qsizetype equals = words[i].indexOf(QLatin1Char('='));
        const QString key = words[i].left(equals);
        const QString value = equals < 0 ? QString() : words[i].mid(equals + 1);
        if (equals <= 0 || value.isEmpty())
            return lineError(line, QStringLiteral("\"%1\" is not name=value").arg(words[i]));
        // An attribute given twice keeps its last value. For columns the underscores become blanks
        // before the split, so "First_name:40" gives the caption "First name" with 40 percent.
        if (key == QLatin1String("dataset"))
            band.dataset = value;
        else if (key == QLatin1String("master"))
            band.master = value;
        else if (key == QLatin1String("show"))
            band.show = value;
        else if (key == QLatin1String("view"))
            band.view = value;
        else if (key == QLatin1String("columns"))
            band.columns = parseColumns(QString(value).replace(QLatin1Char('_'), QLatin1Char(' ')));
        else
            return lineError(line, QStringLiteral("unknown band attribute \"%1\"").arg(key));
    }
    return band;
}

kito::Result<> parsePage(ReportTemplate& report, const QString& rest, int line)
{
    // Settings are known by their form, so they may come in any order. One that is left out keeps
    // the default from ReportTemplate, and one given twice keeps the last.
    const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        bool number = false;
        const int margin = word.toInt(&number);
        // Margins run from 0 to 99. A number outside that range matches none of the later cases
        // and ends as an unknown page setting.
        if (number && margin >= 0 && margin < 100)
            report.marginMillimetres = margin;
        else if (word == QLatin1String("portrait") || word == QLatin1String("landscape"))
            report.landscape = word == QLatin1String("landscape");
        else if (word == QLatin1String("A4") || word == QLatin1String("Letter") || word == QLatin1String("A3")
                 || word == QLatin1String("A5") || word == QLatin1String("Legal"))
            report.pageSize = word;
        else
            return lineError(line, QStringLiteral("unknown page setting \"%1\"").arg(word));
    }
    return {};
}

QString trimmedBody(const QStringList& lines)
{
    QString text = lines.join(QLatin1Char('\n'));
    // Drops the blank lines at the end of a body, among them the one that splitting makes after
    // the text's final LF. Blank lines at the start or between others stay.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The template's lines. Ours end with LF, so a CR at the end of a line is the text's own and
// stays; a file whose first line ends with CR LF (edited on Windows) loses one CR per line.
QStringList templateLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.first().endsWith(QLatin1Char('\r'))) {
        for (QString& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
    }
    return lines;
}

} // namespace

// The pointer leads into the bands vector, so it is good only until bands are added or removed.
// Names are compared exactly, case included; an unknown name gives null.
const ReportBand* ReportTemplate::band(const QString& name) const
{
    for (const ReportBand& each : bands) {
        if (each.name == name)
            return &each;
    }
    return nullptr;
}

kito::Result<ReportTemplate> ParseReportTemplate(const QString& text)
{
    const QStringList lines = templateLines(text);
    const QString first = lines.value(0).trimmed();
    if (!first.startsWith(Signature))
        return kito::Error(QStringLiteral("Not a report template of this program."));
    bool versionOk = false;
    // "ORVANDALE REPORT 1" leaves "1" here. A missing number fails the conversion and is refused
    // like a version that is too high.
    const int version = first.mid(Signature.size()).trimmed().toInt(&versionOk);
    if (!versionOk || version < 1 || version > ReportTemplate::FormatVersion)
        return lineError(1, QStringLiteral("unsupported template version \"%1\"").arg(first.mid(Signature.size()).trimmed()));

    ReportTemplate report;
    // Where the lines being gathered will go: a field inside report, or null while no section that
    // takes text is open.
    QString* body = nullptr;
    QStringList bodyLines;
    const auto flush = [&] {
        if (body)
            *body = trimmedBody(bodyLines);
        bodyLines.clear();
        body = nullptr;
    };
    // A section line starts in the first column with small letters and a colon. A body line of
    // that shape counts as one too: "note: x" would be an unknown section, while a blank before it
    // keeps it in the body.
    static const QRegularExpression section(QStringLiteral("^([a-z]+):(.*)$"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int lineNumber = int(i) + 1;
        // Comment lines are dropped inside bodies as well, HTML and SQL included, so they do not
        // come back when the template is written.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = section.match(line);
        // Text needs an open body. Before the first section and after a page line there is none,
        // and only blank lines may stand there.
        if (!match.hasMatch()) {
            if (body)
                bodyLines << line;
            else if (!line.trimmed().isEmpty())
                return lineError(lineNumber, QStringLiteral("text outside a section"));
            continue;
        }
        // The finished body must be stored before a new band or query is added: body may point
        // into the last element of a vector, and push_back can move the elements.
        flush();
        const QString key = match.captured(1);
        const QString rest = match.captured(2).trimmed();
        if (key == QLatin1String("page")) {
            if (auto page = parsePage(report, rest, lineNumber); !page)
                return page.error();
        } else if (key == QLatin1String("header")) {
            body = &report.header;
        } else if (key == QLatin1String("footer")) {
            body = &report.footer;
        } else if (key == QLatin1String("band")) {
            auto band = parseBand(rest, lineNumber);
            if (!band)
                return band.error();
            // Bands are looked up by name and the first match wins, so a second band of the same
            // name could not be reached through band().
            if (report.band(band.value().name))
                return lineError(lineNumber, QStringLiteral("band \"%1\" is named twice").arg(band.value().name));
            report.bands.push_back(band.value());
            body = &report.bands.back().html;
        } else if (key == QLatin1String("query")) {
            // A band names its dataset in an attribute that ends at white space, so a query name
            // with a blank could not be matched.
            if (rest.isEmpty() || rest.contains(QLatin1Char(' ')))
                return lineError(lineNumber, QStringLiteral("a query needs one name"));
            report.queries.push_back({rest, {}});
            body = &report.queries.back().sql;
        } else {
            return lineError(lineNumber, QStringLiteral("unknown section \"%1\"").arg(key));
        }
    }
    // The last section has no section line after it, so without this call its body would be lost.
    flush();
    // Done after all bands are read, so a band may name a master that stands further down in the
    // text.
    for (const ReportBand& band : report.bands) {
        if (!band.master.isEmpty() && !report.band(band.master))
            return kito::Error(QStringLiteral("Report template: band \"%1\" follows the unknown band \"%2\".")
                                   .arg(band.name, band.master));
    }
    return report;
}

QString WriteReportTemplate(const ReportTemplate& report)
{
    QString text = Signature + QLatin1Char(' ') + QString::number(ReportTemplate::FormatVersion) + QLatin1Char('\n');
    text += QStringLiteral("page: %1 %2 %3\n")
                .arg(report.pageSize, report.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
                .arg(report.marginMillimetres);
    // Header and footer are written even when empty. The LF after each body ends its last line,
    // and trimmedBody takes surplus ones off when the text is read again.
    text += QStringLiteral("header:\n") + report.header + QLatin1Char('\n');
    text += QStringLiteral("footer:\n") + report.footer + QLatin1Char('\n');
    for (const ReportBand& band : report.bands) {
        text += QStringLiteral("band: ") + band.name;
        // Empty attributes are left out because parseBand refuses a name without a value.
        const auto attribute = [&](const char* key, const QString& value) {
            if (!value.isEmpty())
                text += QLatin1Char(' ') + QLatin1String(key) + QLatin1Char('=') + value;
        };
        attribute("dataset", band.dataset);
        attribute("master", band.master);
        attribute("show", band.show);
        attribute("view", band.view);
        // A blank would end the attribute, so "First name:40" is written as "First_name:40". An
        // underscore that was in the caption itself therefore reads back as a blank.
        attribute("columns", writeColumns(band.columns).replace(QLatin1Char(' '), QLatin1Char('_')));
        text += QLatin1Char('\n') + band.html + QLatin1Char('\n');
    }
    for (const ReportQuery& query : report.queries)
        text += QStringLiteral("query: ") + query.name + QLatin1Char('\n') + query.sql + QLatin1Char('\n');
    return text;
}

kito::Result<> SaveReportTemplateFile(const QString& fileName, const QString& text)
{
    // The folder as written: the system resolves "link/.." through the link, as the file is saved.
    QDir().mkpath(QFileInfo(fileName).path());
    kito::SafeSaveFile file(fileName);
    const QByteArray bytes = text.toUtf8();
    // The order matters: commit is reached only when the file is open and all bytes were taken.
    // The count is that of the UTF-8 bytes, which can be higher than the number of characters. A
    // folder that could not be made shows up here as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return kito::Error(QStringLiteral("Cannot save %1: %2").arg(fileName, file.errorString()));
    return {};
}

} // namespace tools
