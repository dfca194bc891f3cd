// Times a whole-database extraction: extract DATABASE OUT.sql [--data] [--create]
// [--generate N] [--compare]. With --generate, a schema of N tables (keys, an index, a view
// and a trigger each ten tables) is first created in DATABASE through isql-fb; with --create
// the script starts with CREATE DATABASE instead of CONNECT; with --compare, the time of
// "isql-fb -x" on the same database is printed beside ours.
#include "model/TpFIBExtract.h"

#include "fb/Attachment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

namespace {

bool runIsql(const QStringList& arguments, const QByteArray& input)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), arguments);
    if (!isql.waitForStarted())
        return false;
    isql.write(input);
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    return isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0;
}

bool generate(const QString& database, int tables)
{
    QString script;
    QTextStream out(&script);
    out << "SET SQL DIALECT 3;\nCREATE DATABASE '" << QString(database).replace(QLatin1Char('\''), QLatin1String("''"))
        << "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n";
    for (int i = 0; i < tables; ++i) {
        out << "CREATE TABLE T" << i << " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), AMOUNT NUMERIC(18,4), "
            << "CREATED TIMESTAMP DEFAULT CURRENT_TIMESTAMP, NOTES BLOB SUB_TYPE 1, PARENT_ID INTEGER"
            << (i > 0 ? QStringLiteral(" REFERENCES T%1 (ID)").arg(i - 1) : QString()) << ");\n";
        out << "CREATE INDEX IX_T" << i << "_NAME ON T" << i << " (NAME);\n";
        if (i % 10 == 0) {
            out << "CREATE VIEW V" << i << " AS SELECT ID, NAME FROM T" << i << ";\n";
            out << "SET TERM ^;\nCREATE TRIGGER TR" << i << " FOR T" << i
                << " BEFORE INSERT AS BEGIN NEW.NAME = UPPER(NEW.NAME); END^\nSET TERM ;^\n";
        }
    }
    out << "COMMIT;\n";
    return runIsql({QStringLiteral("-q"), QStringLiteral("-b")}, script.toUtf8());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool data = arguments.removeAll(QStringLiteral("--data")) > 0;
    const bool compare = arguments.removeAll(QStringLiteral("--compare")) > 0;
    const bool create = arguments.removeAll(QStringLiteral("--create")) > 0;
    int tables = 0;
    if (const int at = arguments.indexOf(QStringLiteral("--generate")); at >= 0 && at + 1 < arguments.size()) {
        tables = arguments.at(at + 1).toInt();
        arguments.remove(at, 2);
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: extract DATABASE OUT.sql [--data] [--create] [--generate N] [--compare]\n");
        return 2;
    }
    const QString database = arguments.at(0);
    if (tables > 0 && !generate(database, tables)) {
        std::fprintf(stderr, "could not generate the schema\n");
        return 1;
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
        if (!runIsql({QStringLiteral("-x"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database,
                      QStringLiteral("-o"), reference},
                     {}))
            std::fprintf(stderr, "isql-fb -x failed\n");
        std::printf("isql-fb -x: %lld ms, %lld bytes\n", qint64(timer.elapsed()), qint64(QFile(reference).size()));
    }
    return 0;
}
