// Exports the rows of a query the way a user does: the query runs in a data grid (which fetches
// its first page), the grid's "Export Data..." (or "Export As Insert...") opens the dialog, and
// the dialog's Start writes the file with its default options, reading the query again to its
// end on the grid's connection. In the same run isql-fb prints the same rows to a file. Prints
// both times, their ratio, and the memory: resident before the export, the most seen while it
// ran (sampled every 20 ms) and the process's peak.
//   export DATABASE "SELECT ..." OUT [--format F] [--user NAME] [--password TEXT] [--create ROWS]
// F is a target of the Export Data wizard (csv, txt, html, rtf, doc, xls, dif, slk, xml, dbf, tex)
// or insert; csv by default. With --create the database file is made first (embedded) with the
// table BENCH_ROWS of ten columns and ROWS rows; DATABASE is then a local path.
#include "data/ui/DataRegistration.h"
#include "data/ui/TDataFrame.h"
#include "data/ui/TExportAsInsertForm.h"
#include "data/ui/TfrmExport.h"
#include "fb/ClientLibrary.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/ConnectionSettings.h"
#include "kito/NumericLocale.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

namespace {

QTextStream out(stdout);

long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+)").arg(QLatin1String(field)), QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

QStringList isqlLogin(const QString& user, const QString& password)
{
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"), user};
    if (!password.isEmpty())
        arguments << QStringLiteral("-password") << password;
    return arguments;
}

bool runIsql(const QStringList& arguments, const QString& script, const QString& outputFile, QString* error)
{
    QProcess isql;
    isql.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
    isql.start(QStringLiteral("isql-fb"), arguments);
    if (!isql.waitForStarted()) {
        *error = QStringLiteral("isql-fb did not start");
        return false;
    }
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const QString errors = QString::fromLocal8Bit(isql.readAllStandardError()).trimmed();
    if (!errors.isEmpty() || isql.exitCode() != 0) {
        *error = QStringLiteral("isql-fb: ") + errors;
        return false;
    }
    return true;
}

bool createDatabase(const QString& path, qint64 rows, const QString& user, const QString& password, QString* error)
{
    const QString script = QStringLiteral(
        "CREATE DATABASE '%1' DEFAULT CHARACTER SET UTF8;\n"
        "CREATE TABLE BENCH_ROWS (ID INTEGER NOT NULL PRIMARY KEY, BIG BIGINT, AMOUNT NUMERIC(18,4),\n"
        "  RATIO DOUBLE PRECISION, STAMP TIMESTAMP, DAY_ DATE, FLAG BOOLEAN, NAME VARCHAR(30), CODE CHAR(10),\n"
        "  NOTE VARCHAR(60));\n"
        "SET TERM ^;\n"
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
        "  WHILE (I <= %2) DO BEGIN\n"
        "    INSERT INTO BENCH_ROWS VALUES (:I, :I * 1000003, :I / 7.0, :I / 3.0,\n"
        "      DATEADD(:I SECOND TO TIMESTAMP '2026-01-01 00:00:00'), DATEADD(MOD(:I, 3650) DAY TO DATE '2020-01-01'),\n"
        "      MOD(:I, 2) = 0, 'Name ' || :I, 'C' || MOD(:I, 1000), IIF(MOD(:I, 10) = 0, NULL, 'a note; \"quoted\", ' || :I));\n"
        "    I = I + 1;\n"
        "  END\n"
        "END^\n"
        "SET TERM ;^\n"
        "COMMIT;\n").arg(QString(path).replace(QLatin1Char('\''), QStringLiteral("''"))).arg(rows);
    return runIsql(isqlLogin(user, password), script, {}, error);
}

// Waits, letting the event loop run, until `done` holds.
void waitFor(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kito::KeepCNumericLocale();
    QStringList arguments = application.arguments();
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString format = QStringLiteral("csv");
    qint64 createRows = 0;
    for (int i = 1; i + 1 < arguments.size();) {
        const QString option = arguments[i];
        if (option == QLatin1String("--user") || option == QLatin1String("--password") || option == QLatin1String("--format")
            || option == QLatin1String("--create")) {
            const QString value = arguments.takeAt(i + 1);
            arguments.removeAt(i);
            if (option == QLatin1String("--user"))
                user = value;
            else if (option == QLatin1String("--password"))
                password = value;
            else if (option == QLatin1String("--format"))
                format = value.toLower();
            else
                createRows = value.toLongLong();
        } else {
            ++i;
        }
    }
    if (arguments.size() != 4) {
        out << "usage: export DATABASE \"SELECT ...\" OUT [--format F] [--user NAME] [--password TEXT] [--create ROWS]\n";
        return 2;
    }
    const QString database = arguments[1];
    const QString sql = arguments[2];
    const QString outFile = QFileInfo(arguments[3]).absoluteFilePath();
    QString error;
    if (createRows > 0) {
        QElapsedTimer timer;
        timer.start();
        if (!createDatabase(database, createRows, user, password, &error)) {
            out << error << '\n';
            return 1;
        }
        out << "created " << createRows << " rows in " << timer.elapsed() << " ms\n";
    }
    if (const auto loadError = fb::ClientLibrary::load()) {
        out << fb::ClientLibrary::missingLibraryMessage() << '\n' << *loadError << '\n';
        return 1;
    }

    // isql-fb first: through the embedded engine one process at a time opens the file.
    const QString isqlFile = outFile + QStringLiteral(".isql.txt");
    QElapsedTimer timer;
    timer.start();
    if (!runIsql(isqlLogin(user, password) << database, sql + QStringLiteral(";\nexit;\n"), isqlFile, &error)) {
        out << error << '\n';
        return 1;
    }
    const qint64 isqlMs = timer.elapsed();

    data::registerShellServices();
    // The result box says how many records went; the bench reads that from the dialog.
    QString lastBox;
    kito::setMessageBoxRunner([&lastBox](kito::TMessageForm& form) {
        QStringList texts;
        for (QLabel* label : form.findChildren<QLabel*>())
            texts << label->text();
        lastBox = texts.join(QLatin1Char(' ')).simplified();
        return kito::ModalResult::OK;
    });

    data::TDataFrame frame;
    model::ConnectionSettings settings;
    settings.connectionString = database;
    settings.userName = user;
    settings.password = password;
    settings.characterSet = QStringLiteral("UTF8");
    frame.SetConnectionSettings(settings, {});
    frame.SetSQLText(sql);
    bool opened = false;
    QObject::connect(&frame, &data::TDataFrame::dataOpened, [&opened] { opened = true; });
    frame.OpenData();
    waitFor([&] { return opened || !frame.lastError().isEmpty(); });
    if (!opened) {
        out << "error: " << frame.lastError() << '\n';
        return 1;
    }
    const int fetchedByGrid = frame.RecordCount();
    const long residentBefore = statusKilobytes("VmRSS");
    long residentMost = residentBefore;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { residentMost = std::max(residentMost, statusKilobytes("VmRSS")); });
    sampler.start(20);

    qint64 records = -2;
    timer.restart();
    if (format == QLatin1String("insert")) {
        data::TDataFrame::hooks().exportAsInsert(frame);
        auto* dialog = frame.findChild<data::TExportAsInsertForm*>();
        if (!dialog) {
            out << "error: the INSERT export did not open\n";
            return 1;
        }
        dialog->feExportFile()->setText(outFile);
        dialog->cbLoadScript()->setChecked(false);
        QObject::connect(dialog, &data::TExportAsInsertForm::exportFinished, [&records](qint64 written) { records = written; });
        dialog->startExport();
    } else {
        data::TDataFrame::hooks().exportData(frame);
        auto* dialog = frame.findChild<data::TfrmExport*>();
        if (!dialog) {
            out << "error: the Export Data wizard did not open\n";
            return 1;
        }
        dialog->selectTarget(format);
        if (!dialog->target(dialog->rgExpType()->checkedId()) || dialog->target(dialog->rgExpType()->checkedId())->name != format) {
            out << "error: the wizard offers no target \"" << format << "\"\n";
            return 1;
        }
        dialog->eFileName()->setText(outFile);
        QObject::connect(dialog, &data::TfrmExport::exportFinished, [&records](qint64 written) { records = written; });
        dialog->startExport();
    }
    waitFor([&records] { return records != -2; });
    const qint64 exportMs = timer.elapsed();
    sampler.stop();
    residentMost = std::max(residentMost, statusKilobytes("VmRSS"));
    if (records < 0) {
        out << "error: " << lastBox << '\n';
        return 1;
    }
    out << "format: " << format << "\nrows: " << records << " (the grid had fetched " << fetchedByGrid
        << ")\nexport ms: " << exportMs << " (" << QFileInfo(outFile).size() << " bytes)\nisql-fb ms: " << isqlMs << " ("
        << QFileInfo(isqlFile).size() << " bytes)\nratio export/isql-fb: "
        << (isqlMs > 0 ? double(exportMs) / double(isqlMs) : 0.0) << "\nresident before the export (KB): " << residentBefore
        << "\nresident at most during the export (KB): " << residentMost << "\ngrowth (KB): " << residentMost - residentBefore
        << "\npeak of the process (KB): " << statusKilobytes("VmHWM") << '\n';
    QFile::remove(isqlFile);
    return 0;
}
