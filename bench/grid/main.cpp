// Measures the data grid's result model against isql-fb on one query:
//   (1) attach and first 100 rows in the model vs isql-fb printing SELECT FIRST 100 ...;
//   (2) the whole result fetched into the model vs isql-fb printing it to /dev/null;
//   (3) resident memory after the first page and after the whole fetch, with the rows' own
//       compact bytes.
//   grid DATABASE "SELECT ..." [--user NAME] [--password TEXT] [--no-full] [--show PNG]
// With --show the first page is shown in a data frame, saved as PNG, and nothing is measured.
#include "data/ResultModel.h"
#include "data/ui/DataGridDelegate.h"
#include "data/ui/TDataFrame.h"
#include "fb/ClientLibrary.h"
#include "model/BackgroundConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QTableView>
#include <QTimer>

#include <memory>

namespace {

QTextStream out(stdout);

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

template <typename Condition>
void runUntil(Condition done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Milliseconds isql-fb takes to print the statement's rows to /dev/null.
qint64 isqlMilliseconds(const QString& database, const QString& user, const QString& password, const QString& sql)
{
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-user"), user};
    if (!password.isEmpty())
        arguments << QStringLiteral("-password") << password;
    arguments << database;
    QElapsedTimer clock;
    clock.start();
    isql.start(QStringLiteral("isql-fb"), arguments);
    if (!isql.waitForStarted())
        return -1;
    isql.write((sql + QStringLiteral(";\nexit;\n")).toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const qint64 elapsed = clock.elapsed();
    const QByteArray errors = isql.readAllStandardError();
    if (!errors.isEmpty()) {
        out << "isql-fb: " << QString::fromLocal8Bit(errors).trimmed() << Qt::endl;
        return -1;
    }
    return elapsed;
}

model::ConnectionSettings settingsFor(const QString& database, const QString& user, const QString& password)
{
    model::ConnectionSettings settings;
    settings.connectionString = database;
    settings.userName = user;
    settings.password = password;
    settings.characterSet = QStringLiteral("UTF8");
    return settings;
}

int show(const QString& database, const QString& sql, const QString& user, const QString& password, const QString& png)
{
    auto* frame = new data::TDataFrame;
    frame->setWindowTitle(QStringLiteral("Data frame: ") + sql);
    frame->resize(760, 420);
    data::GridColors colors;
    colors.stripes = true;
    colors.stripe = QColor(0xEE, 0xF4, 0xFF);
    colors.null = Qt::red;
    colors.nullText = QStringLiteral("<null>");
    frame->SetConnectionSettings(settingsFor(database, user, password), {});
    frame->setGridColors(colors);
    frame->OnDataError = [](const QString& message) { out << "error: " << message << Qt::endl; };
    frame->SetSQLText(sql);
    QObject::connect(frame, &data::TDataFrame::dataOpened, frame, [frame, png] {
        frame->sortByColumn(1, true);
        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Contains;
        filter.value1 = QStringLiteral("1");
        frame->applyFilter(0, filter);
        frame->grid()->setCurrentIndex(frame->grid()->model()->index(1, 1));
        QTimer::singleShot(1500, frame, [frame, png] {
            frame->grab().save(png);
            out << "saved " << png << Qt::endl;
            QCoreApplication::quit();
        });
    });
    frame->show();
    frame->OpenData();
    const int result = QApplication::exec();
    delete frame;
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Measuring needs no window; only --show opens one.
    std::unique_ptr<QCoreApplication> application;
    if (arguments.contains(QStringLiteral("--show")))
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString png;
    bool full = true;
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--user") && i + 1 < arguments.size())
            user = arguments[++i];
        else if (arguments[i] == QLatin1String("--password") && i + 1 < arguments.size())
            password = arguments[++i];
        else if (arguments[i] == QLatin1String("--show") && i + 1 < arguments.size())
            png = arguments[++i];
        else if (arguments[i] == QLatin1String("--no-full"))
            full = false;
        else
            positional << arguments[i];
    }
    if (positional.size() != 2) {
        out << "usage: grid DATABASE \"SELECT ...\" [--user NAME] [--password TEXT] [--no-full] [--show PNG]" << Qt::endl;
        return 2;
    }
    if (const auto error = fb::ClientLibrary::load()) {
        out << *error << Qt::endl;
        return 1;
    }
    const QString database = positional[0];
    const QString sql = positional[1];
    if (!png.isEmpty())
        return show(database, sql, user, password, png);

    // isql-fb runs first: through the embedded engine one process at a time opens the file.
    QString firstSql = sql;
    firstSql.replace(QRegularExpression(QStringLiteral("^\\s*select"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("SELECT FIRST 100"));
    const qint64 isqlFirstMs = isqlMilliseconds(database, user, password, firstSql);
    const qint64 isqlFullMs = full ? isqlMilliseconds(database, user, password, sql) : -1;

    const long startKb = residentKilobytes();
    QElapsedTimer clock;
    clock.start();
    model::BackgroundConnection connection;
    connection.open(settingsFor(database, user, password));
    data::ResultModel model(&connection);
    model.setPageRows(100);
    model.setSqlText(sql);
    bool opened = false;
    bool failed = false;
    QObject::connect(&model, &data::ResultModel::opened, [&opened] { opened = true; });
    QObject::connect(&model, &data::ResultModel::openFailed, [&failed](const model::BackgroundError& error) {
        out << "error: " << error.message << Qt::endl;
        failed = true;
    });
    model.open();
    runUntil([&] { return opened || failed; });
    if (failed)
        return 1;
    const qint64 firstMs = clock.elapsed();
    const long firstKb = residentKilobytes();
    out << "first page: " << model.rowCount() << " rows in " << firstMs << " ms; isql-fb FIRST 100: " << isqlFirstMs
        << " ms; ratio " << (isqlFirstMs > 0 ? double(firstMs) / double(isqlFirstMs) : 0.0) << Qt::endl;
    out << "resident after the first page: " << firstKb << " kB (" << firstKb - startKb << " kB over the start)"
        << Qt::endl;
    if (!full)
        return 0;

    bool ended = false;
    QObject::connect(&model, &data::ResultModel::fetchFinished, [&ended] { ended = true; });
    clock.restart();
    model.fetchAll();
    runUntil([&] { return ended; });
    const qint64 fullMs = clock.elapsed();
    const long fullKb = residentKilobytes();
    out << "whole result: " << model.rowCount() << " rows in " << fullMs << " ms; isql-fb: " << isqlFullMs
        << " ms; ratio " << (isqlFullMs > 0 ? double(fullMs) / double(isqlFullMs) : 0.0) << Qt::endl;
    out << "rows' compact bytes: " << model.rowMemoryBytes() / 1024 << " kB; resident grew by " << fullKb - firstKb
        << " kB" << Qt::endl;
    return 0;
}
