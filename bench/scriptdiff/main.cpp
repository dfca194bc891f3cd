// Times the script comparison of two scripts and, in the same run, `diff` on the same two files;
// prints both and their ratio. With --generate N it first makes them: two databases of a
// generated N-table schema, one table altered in the master, each extracted by our extractor.
#include "SchemaGenerator.h"

#include "fb/Attachment.h"
#include "model/TpFIBExtract.h"
#include "tools/ScriptCompareEngine.h"
#include "kito/NumericLocale.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Extracts every object of the database, with all grants, into one script file. Exceptions are not
// caught here: they pass through generate() to the handler in main().
bool extractTo(const QString& database, const QString& file)
{
    const QStringList parameters{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
    // The extractor is given a pointer to this attachment, so the attachment is declared first and
    // outlives it.
    fb::Attachment attachment = fb::Attachment::attach(database, parameters);
    model::TpFIBExtract extract;
    extract.SetDatabase(&attachment, parameters);
    extract.GrantOptions = model::TGrantOptions::goAllPrivileges;
    extract.SelectAllObjects();
    extract.FileName = file;
    extract.ExtractToFile();
    return QFile::exists(file);
}

// Two databases of the schema, the master with one table altered, extracted to the files.
bool generate(int tables, const QString& target, const QString& master, const QString& folder)
{
    // The databases lie in the caller's temporary folder and vanish with it; the two extracted
    // scripts go to the paths named on the command line.
    const QString targetDatabase = QDir(folder).filePath(QStringLiteral("target.fdb"));
    const QString masterDatabase = QDir(folder).filePath(QStringLiteral("master.fdb"));
    QString error;
    // Integer division picks a table in the middle of the schema: with 100 tables, T50 gets the
    // extra column in the master.
    const QString alteration = QStringLiteral("ALTER TABLE T%1 ADD EXTRA_NOTE VARCHAR(30);\nCOMMIT;\n").arg(tables / 2);
    // -b makes isql-fb stop at the first failing statement, so a half-made schema is reported
    // instead of extracted. The master is not begun when the target fails.
    if (!bench::RunIsql({QStringLiteral("-q"), QStringLiteral("-b")},
                        bench::generatedSchemaScript(targetDatabase, tables).toUtf8(), true, &error)
        || !bench::RunIsql({QStringLiteral("-q"), QStringLiteral("-b")},
                           (bench::generatedSchemaScript(masterDatabase, tables) + alteration).toUtf8(), true, &error)) {
        std::fprintf(stderr, "generating the schema failed: %s\n", qPrintable(error));
        return false;
    }
    return extractTo(targetDatabase, target) && extractTo(masterDatabase, master);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Comes after QCoreApplication, whose constructor takes over the environment's locale on Unix,
    // where the decimal separator may be a comma.
    kito::KeepCNumericLocale();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the script comparison against diff on the same two scripts."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("generate"),
                      QStringLiteral("Write TARGET and MASTER first: extracted scripts of an N-table schema."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Keep results.sql and warnings.txt in FOLDER."),
                      QStringLiteral("FOLDER")});
    parser.addPositionalArgument(QStringLiteral("TARGET"), QStringLiteral("The target script."));
    parser.addPositionalArgument(QStringLiteral("MASTER"), QStringLiteral("The master script."));
    parser.process(app);
    // showHelp() ends the process, so both positional arguments exist from here on.
    if (parser.positionalArguments().size() != 2)
        parser.showHelp(1);
    const QString target = parser.positionalArguments().at(0);
    const QString master = parser.positionalArguments().at(1);
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        // Generation has its own timer and line of output, so it does not count towards the
        // comparison.
        if (parser.isSet(QStringLiteral("generate"))) {
            const int tables = parser.value(QStringLiteral("generate")).toInt();
            QElapsedTimer timer;
            timer.start();
            if (!generate(tables, target, master, work.path()))
                return 1;
            std::printf("generated and extracted %d tables twice in %lld ms\n", tables,
                        static_cast<long long>(timer.elapsed()));
        }
        // Without --out the results go to the temporary folder and are deleted at exit; their
        // sizes are still printed before that.
        const QDir out(parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out")) : work.path());
        const tools::ScriptCompareFiles files{target, master, out.filePath(QStringLiteral("results.sql")),
                                              out.filePath(QStringLiteral("warnings.txt"))};
        QElapsedTimer timer;
        timer.start();
        tools::CompareScriptFiles(files, {});
        const qint64 compareNs = timer.nsecsElapsed();

        // Restarted before the process is set up, so diff's figure includes starting a program,
        // while the comparison runs inside this process.
        timer.restart();
        QProcess diff;
        // Sent straight to the null device, so this process spends no time reading diff's output.
        diff.setStandardOutputFile(QProcess::nullDevice());
        diff.start(QStringLiteral("diff"), {target, master});
        // diff exits with 0 for equal files and 1 for different ones, both good results here; 2
        // and above mean trouble. The wait ends after ten minutes.
        if (!diff.waitForFinished(600000) || diff.exitStatus() != QProcess::NormalExit || diff.exitCode() > 1) {
            std::fprintf(stderr, "diff failed: %s\n", qPrintable(diff.errorString()));
            return 1;
        }
        const qint64 diffNs = timer.nsecsElapsed();
        std::printf("script comparison: %.1f ms (results %lld bytes, warnings %lld bytes)\n", compareNs / 1e6,
                    static_cast<long long>(QFileInfo(files.results).size()),
                    static_cast<long long>(QFileInfo(files.warnings).size()));
        std::printf("diff:              %.1f ms\n", diffNs / 1e6);
        // At least 1 ns is taken as divisor, so it cannot be zero. 30 ms against 12 ms prints
        // 2.50.
        std::printf("ratio:             %.2f\n", double(compareNs) / double(std::max<qint64>(diffNs, 1)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
