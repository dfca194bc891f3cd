// Measures the data grid's result model against isql-fb on one query:
//   (1) attach and first 100 rows in the model vs isql-fb printing SELECT FIRST 100 ...;
//   (2) the whole result fetched into the model vs isql-fb printing it to /dev/null;
//   (3) resident memory after the first page and after the whole fetch, with the rows' own
//       compact bytes.
//   grid DATABASE "SELECT ..." [--user NAME] [--password TEXT] [--no-full] [--cold] [--show PNG]
// (1) is the window's first page: a window opens its rows only on a database the program has
// connected, so the program's first connect (with its own first page, printed first) starts the
// engine before the clock. With --cold the measured page is the first of the process instead,
// its attach paying the engine's one-time start-up.
//   grid DATABASE "SELECT ..." --editor [RUNS] [--user NAME] [--password TEXT]
//   grid DATABASE "SELECT ..." --frame [RUNS] [--user NAME] [--password TEXT]
// With --show the first page is shown in a data frame, saved as PNG, and nothing is measured.
// With --editor the SQL editor's F9 on the query is measured instead, RUNS times (5 unless
// given), against isql-fb printing SELECT FIRST 100 ...; the medians are printed.
// With --frame the data window's first page is measured instead, RUNS times (5 unless given):
// from handing the window its connection to the end of the grid's first paint of its first page
// (the attach, the open, the cells drawn in the display masks and the user's locale), against
// isql-fb printing SELECT FIRST 100 ...; the medians are printed (the first run's attach also
// starts the engine). It needs a display (QT_QPA_PLATFORM=offscreen does).
#include "data/ResultModel.h"
#include "data/ui/DataGridDelegate.h"
#include "data/ui/TDataFrame.h"
#include "fb/ClientLibrary.h"
#include "model/BackgroundConnection.h"
#include "sql/SqlQueryRunner.h"
#include "kito/NumericLocale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <functional>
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

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

// Opens the query in the model with pages of 100 rows, as a data window does, until its first
// page is in; false (said) when the open failed.
bool openFirstPage(data::ResultModel& model, const QString& sql)
{
    model.setPageRows(100);
    model.setSqlText(sql);
    bool opened = false;
    bool failed = false;
    // The connections end with this call.
    QObject scope;
    QObject::connect(&model, &data::ResultModel::opened, &scope, [&opened] { opened = true; });
    QObject::connect(&model, &data::ResultModel::openFailed, &scope, [&failed](const model::BackgroundError& error) {
        out << "error: " << error.message << Qt::endl;
        failed = true;
    });
    model.open();
    runUntil([&] { return opened || failed; });
    return !failed;
}

// isql-fb's SELECT FIRST 100 of the query.
QString firstHundred(const QString& sql)
{
    QString first = sql;
    first.replace(QRegularExpression(QStringLiteral("^\\s*select"), QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("SELECT FIRST 100"));
    return first;
}

struct EditorRun {
    qint64 attachMs = -1;
    // From F9 to the first page in the model, on the open connection.
    qint64 firstPageMs = -1;
    int rows = 0;
};

// One F9 on a SELECT as the SQL editor runs it: its runner prepares the text (kind, parameters,
// plan) and keeps the statement; the counters' first snapshot; the data page's model opens its
// cursor on the kept statement and brings the first page, until 100 rows are in the model.
// The connection is attached first and closed afterwards, so that isql-fb can open an embedded
// database between the runs.
EditorRun editorFirstPage(const model::ConnectionSettings& settings, const QString& sql)
{
    EditorRun run;
    QElapsedTimer clock;
    clock.start();
    model::BackgroundConnection connection;
    bool failed = false;
    // The close at the end drops what is still queued: that is no failure.
    QObject::connect(&connection, &model::BackgroundConnection::failed,
                     [&failed](quint64, const model::BackgroundError& error) {
                         if (error.cancelled)
                             return;
                         out << "error: " << error.message << Qt::endl;
                         failed = true;
                     });
    connection.open(settings);
    runUntil([&] { return connection.isOpen() || failed; });
    if (failed)
        return run;
    run.attachMs = clock.restart();

    sql::SqlQueryRunner runner(connection);
    data::ResultModel model(&connection);
    model.setPageRows(100);
    bool opened = false;
    QObject::connect(&model, &data::ResultModel::opened, [&opened] { opened = true; });
    QObject::connect(&model, &data::ResultModel::openFailed, [&failed](const model::BackgroundError& error) {
        out << "error: " << error.message << Qt::endl;
        failed = true;
    });
    QObject::connect(&runner, &sql::SqlQueryRunner::prepared, [&](const sql::RunOutcome& outcome) {
        model.setSqlText(sql);
        model.setPreparedStatement(outcome.preparedName);
        runner.measureStart();
        model.open();
    });
    sql::RunOptions options;
    options.keepPrepared = true;
    runner.prepare(sql, options);
    // A first page that took its time budget in the server's work (a sort) holds fewer rows:
    // the next page brings the rest of the hundred.
    runUntil([&] {
        if (failed || (opened && (model.rowCount() >= 100 || model.atEnd())))
            return true;
        if (opened && model.canFetchMore())
            model.fetchMore();
        return false;
    });
    run.firstPageMs = failed ? -1 : clock.elapsed();
    run.rows = model.rowCount();
    model.closeResult();
    bool closed = false;
    QObject::connect(&connection, &model::BackgroundConnection::closed, [&closed] { closed = true; });
    connection.close();
    runUntil([&] { return closed; });
    return run;
}

int measureEditor(const QString& database, const QString& sql, const QString& user, const QString& password, int runs)
{
    const QString first = firstHundred(sql);
    QList<qint64> isql, attach, firstPage, withAttach;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        isql << isqlMilliseconds(database, user, password, first);
        const EditorRun editor = editorFirstPage(settingsFor(database, user, password), sql);
        if (editor.firstPageMs < 0 || isql.last() < 0)
            return 1;
        attach << editor.attachMs;
        firstPage << editor.firstPageMs;
        withAttach << editor.attachMs + editor.firstPageMs;
        rows = editor.rows;
        out << "run " << run + 1 << ": F9 to the first page " << editor.firstPageMs << " ms (attach "
            << editor.attachMs << " ms); isql-fb FIRST 100 " << isql.last() << " ms" << Qt::endl;
    }
    const qint64 isqlMs = median(isql);
    const qint64 firstPageMs = median(firstPage);
    const qint64 withAttachMs = median(withAttach);
    out << "median of " << runs << " runs: F9 to the first page (" << rows << " rows in the model) " << firstPageMs
        << " ms, with the attach " << withAttachMs << " ms (attach " << median(attach) << " ms); isql-fb FIRST 100 "
        << isqlMs << " ms" << Qt::endl;
    out << "ratio to isql-fb: F9 " << double(firstPageMs) / double(std::max<qint64>(1, isqlMs)) << ", with the attach "
        << double(withAttachMs) / double(std::max<qint64>(1, isqlMs)) << Qt::endl;
    return 0;
}

// Calls its action once the first paint of the widget it watches that starts once `armed` is
// true has ended.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> action) : m_action(std::move(action)) {}
    bool armed = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && armed && m_action) {
            // A zero timer runs once the paint has returned to the event loop.
            QTimer::singleShot(0, this, std::exchange(m_action, nullptr));
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

// One data window opened on the query as the table and query windows open theirs, until its
// first page is painted.
qint64 framePaintMs(const QString& database, const QString& user, const QString& password, const QString& sql,
                    int* rows)
{
    QElapsedTimer clock;
    clock.start();
    auto* frame = new data::TDataFrame;
    frame->resize(1200, 800);
    bool opened = false;
    bool failed = false;
    frame->OnDataError = [&failed](const QString& message) {
        out << "error: " << message << Qt::endl;
        failed = true;
    };
    qint64 openedMs = -1;
    qint64 paintedMs = -1;
    // The first page counts as shown once the grid has painted it, in the window's own event loop.
    PaintWatch paintWatch([&] { paintedMs = clock.elapsed(); });
    QObject::connect(frame, &data::TDataFrame::dataOpened, frame, [&] {
        opened = true;
        openedMs = clock.elapsed();
        paintWatch.armed = true;
    });
    frame->SetConnectionSettings(settingsFor(database, user, password), {});
    qint64 attachMs = -1;
    QObject::connect(frame->connection(), &model::BackgroundConnection::opened, frame,
                     [&] { attachMs = clock.elapsed(); });
    qint64 modelMs = -1;
    QObject::connect(frame->resultModel(), &data::ResultModel::opened, frame, [&] { modelMs = clock.elapsed(); });
    frame->grid()->viewport()->installEventFilter(&paintWatch);
    frame->SetSQLText(sql);
    frame->show();
    frame->OpenData();
    runUntil([&] { return paintedMs >= 0 || failed; });
    const qint64 elapsed = failed ? -1 : paintedMs;
    const data::ResultModel* model = frame->resultModel();
    out << "  attach " << attachMs << " ms, rows in the model " << modelMs << " ms, rows in the window " << openedMs << " ms (prepare " << model->prepareTime()
        << ", execute " << model->executeTime() << ", fetch " << model->fetchTime() << "), painted " << elapsed - openedMs
        << " ms" << Qt::endl;
    *rows = frame->grid()->model()->rowCount();
    delete frame;
    // The window's connection closes off the UI thread; the embedded file is free once it did.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return elapsed;
}

int measureFrame(const QString& database, const QString& sql, const QString& user, const QString& password, int runs)
{
    const QString first = firstHundred(sql);
    QList<qint64> isql, painted;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        isql << isqlMilliseconds(database, user, password, first);
        painted << framePaintMs(database, user, password, sql, &rows);
        if (painted.last() < 0 || isql.last() < 0)
            return 1;
        out << "run " << run + 1 << ": data window's first page painted in " << painted.last()
            << " ms; isql-fb FIRST 100 " << isql.last() << " ms" << Qt::endl;
    }
    const qint64 isqlMs = median(isql);
    const qint64 paintedMs = median(painted);
    out << "median of " << runs << " runs: first page painted (" << rows << " rows in the model) " << paintedMs
        << " ms; isql-fb FIRST 100 " << isqlMs << " ms; ratio "
        << double(paintedMs) / double(std::max<qint64>(1, isqlMs)) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Measuring needs no window; only --show opens one.
    std::unique_ptr<QCoreApplication> application;
    if (arguments.contains(QStringLiteral("--show")) || arguments.contains(QStringLiteral("--frame")))
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    kito::KeepCNumericLocale();
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString png;
    bool full = true;
    bool cold = false;
    int editorRuns = 0;
    int frameRuns = 0;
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
        else if (arguments[i] == QLatin1String("--cold"))
            cold = true;
        else if (arguments[i] == QLatin1String("--warm"))
            cold = false;
        else if (arguments[i] == QLatin1String("--editor"))
            editorRuns = i + 1 < arguments.size() && arguments[i + 1].toInt() > 0 ? arguments[++i].toInt() : 5;
        else if (arguments[i] == QLatin1String("--frame"))
            frameRuns = i + 1 < arguments.size() && arguments[i + 1].toInt() > 0 ? arguments[++i].toInt() : 5;
        else
            positional << arguments[i];
    }
    if (positional.size() != 2) {
        out << "usage: grid DATABASE \"SELECT ...\" [--user NAME] [--password TEXT] [--no-full] [--cold] [--show PNG]\n"
               "       grid DATABASE \"SELECT ...\" --editor [RUNS] [--user NAME] [--password TEXT]\n"
               "       grid DATABASE \"SELECT ...\" --frame [RUNS] [--user NAME] [--password TEXT]"
            << Qt::endl;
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
    if (frameRuns > 0)
        return measureFrame(database, sql, user, password, frameRuns);
    if (editorRuns > 0)
        return measureEditor(database, sql, user, password, editorRuns);

    // isql-fb runs first: through the embedded engine one process at a time opens the file.
    const QString firstSql = firstHundred(sql);
    const qint64 isqlFirstMs = isqlMilliseconds(database, user, password, firstSql);
    const qint64 isqlFullMs = full ? isqlMilliseconds(database, user, password, sql) : -1;

    if (!cold) {
        // A window opens its rows only on a database the program has connected (the explorer's
        // connection), so the engine has started by then. That first connect is timed here with a
        // first page of its own, for the figure of a process that has not yet started the engine
        // (its one-time start-up searches the system for its ICU libraries, as isql-fb's does).
        QElapsedTimer startup;
        startup.start();
        model::BackgroundConnection earlier;
        qint64 earlierAttachMs = -1;
        QObject::connect(&earlier, &model::BackgroundConnection::opened, [&] { earlierAttachMs = startup.elapsed(); });
        earlier.open(settingsFor(database, user, password));
        {
            data::ResultModel earlierModel(&earlier);
            openFirstPage(earlierModel, sql);
            const qint64 earlierMs = startup.elapsed();
            out << "first page in a process whose engine had not started: " << earlierModel.rowCount() << " rows in "
                << earlierMs << " ms (attach with the engine's start-up " << earlierAttachMs << " ms); isql-fb FIRST 100: "
                << isqlFirstMs << " ms; ratio " << (isqlFirstMs > 0 ? double(earlierMs) / double(isqlFirstMs) : 0.0)
                << Qt::endl;
            earlierModel.closeResult();
        }
        bool closed = false;
        QObject::connect(&earlier, &model::BackgroundConnection::closed, [&closed] { closed = true; });
        earlier.close();
        runUntil([&] { return closed; });
    }
    const long startKb = residentKilobytes();
    QElapsedTimer clock;
    clock.start();
    model::BackgroundConnection connection;
    qint64 attachMs = -1;
    QObject::connect(&connection, &model::BackgroundConnection::opened, [&] { attachMs = clock.elapsed(); });
    connection.open(settingsFor(database, user, password));
    data::ResultModel model(&connection);
    if (!openFirstPage(model, sql))
        return 1;
    const qint64 firstMs = clock.elapsed();
    const long firstKb = residentKilobytes();
    out << (cold ? "first page: " : "window's first page: ") << model.rowCount() << " rows in " << firstMs << " ms; isql-fb FIRST 100: " << isqlFirstMs
        << " ms; ratio " << (isqlFirstMs > 0 ? double(firstMs) / double(isqlFirstMs) : 0.0) << Qt::endl;
    out << "  of which: attach " << attachMs << " ms, prepare " << model.prepareTime() << " ms, execute "
        << model.executeTime() << " ms, fetch " << model.fetchTime() << " ms" << Qt::endl;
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
