#pragma once
// Reads what a conversion had and made through other programs: a dBase table through
// python3-dbfread (numbers as exact decimals, a value dbfread refuses as "<invalid>") and a
// Firebird query through isql-fb. Numbers of both compare in one plain decimal form.
#include "support/TempDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace peerreaders {

// The system's interpreter carries the distribution's python3-dbfread; one earlier on the path
// may not. Empty when neither has it.
inline QString DbfreadPython()
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")})
        if (QProcess::execute(candidate, {QStringLiteral("-c"), QStringLiteral("import dbfread")}) == 0)
            return candidate;
    return {};
}

// The live records of a table as dbfread reads them, each field as text: numbers as plain
// decimals, dates as YYYY-MM-DD, logicals as T or F, NULL as a JSON null. Encoding empty: the
// one the file's code page mark names.
inline std::optional<QJsonArray> DbfreadRecords(const QString& path, const QString& encoding = {})
{
    const QString python = DbfreadPython();
    if (python.isEmpty())
        return std::nullopt;
    const QString script = QStringLiteral(
        "import dbfread, json, sys\n"
        "from decimal import Decimal\n"
        "class Parser(dbfread.FieldParser):\n"
        "    def parse(self, field, data):\n"
        "        try:\n"
        "            value = dbfread.FieldParser.parse(self, field, data)\n"
        "        except ValueError:\n"
        "            return '<invalid>'\n"
        "        if isinstance(value, bool):\n"
        "            return 'T' if value else 'F'\n"
        "        return value\n"
        "    def parseN(self, field, data):\n"
        "        text = data.strip().replace(b',', b'.').decode()\n"
        "        return str(Decimal(text)) if text else None\n"
        "    parseF = parseN\n"
        "encoding = sys.argv[2] or None\n"
        "rows = [dict(r) for r in dbfread.DBF(sys.argv[1], encoding=encoding, parserclass=Parser)]\n"
        "print(json.dumps(rows, default=str))\n");
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), script, path, encoding});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning("dbfread failed: %s", reader.readAllStandardError().constData());
        return QJsonArray();
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

// A number as plain decimal text in its shortest form ("1.000000000000000e+14" and
// "100000000000000.0000" both give "100000000000000"); other text as it is.
inline QString PlainDecimal(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0)
        return text;
    QString digits = match.captured(2) + match.captured(3);
    qsizetype point = match.capturedLength(2) + match.captured(4).toInt();
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    if (point > digits.size())
        digits += QString(point - digits.size(), u'0');
    QString whole = digits.left(point);
    QString fraction = digits.mid(point);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");
    return match.captured(1).remove(u'+') + (whole.isEmpty() ? QStringLiteral("0") : whole)
           + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

// The rows of a query through isql-fb on a UTF8 connection: the query gives one text column,
// one line a row.
inline QStringList IsqlRows(const QString& databasePath, const QString& query, QString* error)
{
    QString output;
    const QString script = QStringLiteral("set heading off;\n") + query + QStringLiteral(";\n");
    if (!testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")}
                                                + testsupport::TempDatabase::isqlLogin(databasePath),
                                            script, &output, error))
        return {};
    QStringList rows;
    for (QString line : output.split(u'\n')) {
        while (line.endsWith(u' ') || line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            rows << line;
    }
    return rows;
}

} // namespace peerreaders
