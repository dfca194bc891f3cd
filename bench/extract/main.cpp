// Times a whole-database extraction: extract DATABASE OUT.sql [--data] [--create]
// [--generate N] [--compare] [--roundtrip]. With --generate, the generated schema of N tables
// (bench/metadata's: domains, keys, indices, comments, and each tenth table a view, sequence,
// exception, procedure, function and trigger, with TYPE OF COLUMN parameters) is first created
// in DATABASE through isql-fb; with --create the script starts with CREATE DATABASE instead of
// CONNECT; with --compare, the time of "isql-fb -x" on the same database is printed beside ours;
// with --roundtrip (implies --create) the script is run through isql-fb into OUT.sql's folder
// as a new database, and the two databases' "isql-fb -x" are compared line by line: the number
// of differing lines is printed, and the exit code is 1 when any differ.
#include "model/TpFIBExtract.h"

#include "SchemaGenerator.h"

#include "fb/Attachment.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// "isql-fb -x" of a database, without its CREATE DATABASE line and comments (which name the file).
QStringList isqlExtract(const QString& database)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
    isql.waitForFinished(-1);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(isql.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("CREATE DATABASE")) && !line.startsWith(QLatin1String("/*")))
            lines << line;
    return lines;
}

// Runs the extracted script into a new database beside it; the number of "isql-fb -x" lines that
// differ between the two databases, or -1 when the script does not run.
int roundTrip(const QString& database, const QString& scriptFile)
{
    QFile in(scriptFile);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    QString script = QString::fromUtf8(in.readAll());
    const QString copy = QFileInfo(scriptFile).absolutePath() + QStringLiteral("/roundtrip.fdb");
    QFile::remove(copy);
    QString quoted = database;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    QString quotedCopy = copy;
    quotedCopy.replace(QLatin1Char('\''), QLatin1String("''"));
    script.replace(QLatin1Char('\'') + quoted + QLatin1Char('\''), QLatin1Char('\'') + quotedCopy + QLatin1Char('\''));
    QString error;
    if (!bench::RunIsql({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA")},
                        script.toUtf8(), true, &error)) {
        std::fprintf(stderr, "the script does not run: %s\n", qPrintable(error.left(2000)));
        return -1;
    }
    const QStringList original = isqlExtract(database);
    const QStringList recreated = isqlExtract(copy);
    int differing = int(std::abs(original.size() - recreated.size()));
    for (qsizetype i = 0; i < std::min(original.size(), recreated.size()); ++i) {
        if (original.at(i) != recreated.at(i)) {
            if (differing < 5)
                std::fprintf(stderr, "- %s\n+ %s\n", qPrintable(original.at(i)), qPrintable(recreated.at(i)));
            ++differing;
        }
    }
    std::printf("roundtrip: %lld lines of isql-fb -x, %d differ\n", qint64(original.size()), differing);
    QFile::remove(copy);
    return differing;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    kito::KeepCNumericLocale();
    QStringList arguments = application.arguments().mid(1);
    const bool data = arguments.removeAll(QStringLiteral("--data")) > 0;
    const bool compare = arguments.removeAll(QStringLiteral("--compare")) > 0;
    const bool roundtrip = arguments.removeAll(QStringLiteral("--roundtrip")) > 0;
    const bool create = arguments.removeAll(QStringLiteral("--create")) > 0 || roundtrip;
    int tables = 0;
    if (const int at = arguments.indexOf(QStringLiteral("--generate")); at >= 0 && at + 1 < arguments.size()) {
        tables = arguments.at(at + 1).toInt();
        arguments.remove(at, 2);
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: extract DATABASE OUT.sql [--data] [--create] [--generate N] [--compare] [--roundtrip]\n");
        return 2;
    }
    const QString database = arguments.at(0);
    if (tables > 0) {
        QString error;
        if (!bench::RunIsql({QStringLiteral("-q"), QStringLiteral("-b")}, bench::generatedSchemaScript(database, tables).toUtf8(),
                            true, &error)) {
            std::fprintf(stderr, "could not generate the schema: %s\n", qPrintable(error));
            return 1;
        }
    }
    const QStringList parameters = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
    try {
        QElapsedTimer timer;
        timer.start();
        fb::Attachment attachment = fb::Attachment::attach(database, parameters);
        model::TpFIBExtract extract;
        extract.SetDatabase(&attachment, parameters);
        if (data)
            extract.Options |= model::TExtractOption::eopExtractData;
        else
            extract.Options &= ~model::TExtractOptions(model::TExtractOption::eopExtractData);
        if (create)
            extract.Options |= model::TExtractOption::eopCreateDatabase;
        extract.GrantOptions = model::TGrantOptions::goAllPrivileges;
        extract.SelectAllObjects();
        extract.FileName = arguments.at(1);
        extract.ExtractToFile();
        std::printf("extract: %lld ms, %lld bytes\n", qint64(timer.elapsed()), qint64(QFile(arguments.at(1)).size()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "extraction failed: %s\n", error.what());
        return 1;
    }
    if (compare) {
        QElapsedTimer timer;
        timer.start();
        const QString reference = arguments.at(1) + QStringLiteral(".isql");
        QString error;
        if (!bench::RunIsql({QStringLiteral("-x"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database,
                             QStringLiteral("-o"), reference},
                            {}, false, &error))
            std::fprintf(stderr, "isql-fb -x failed: %s\n", qPrintable(error));
        std::printf("isql-fb -x: %lld ms, %lld bytes\n", qint64(timer.elapsed()), qint64(QFile(reference).size()));
    }
    if (roundtrip && roundTrip(database, arguments.at(1)) != 0)
        return 1;
    return 0;
}
