// Opening a large script in the SQL Script window, as Open does: the time from the call until
// the whole text is in the editor and painted, and until the Script Explorer lists the script's
// procedures; then a jump to the end of the text and the time until its last line is coloured.
// Meanwhile a 10 ms timer ticks on the UI thread, and the longest gap between two ticks is how
// long the window could neither repaint nor answer the user.
#include "sql/ui/ScriptWindow.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "kito/NumericLocale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

// One batch: a thousand INSERT statements and a procedure.
QByteArray batch(int number)
{
    QByteArray text = "/* batch " + QByteArray::number(number) + " */\n";
    for (int row = 0; row < 1000; ++row) {
        const QByteArray id = QByteArray::number(qint64(number) * 1000 + row);
        text += "INSERT INTO CUSTOMER (ID, NAME, CITY, BALANCE, CREATED) VALUES (" + id + ", 'Customer " + id
                + "', 'O''Hara; Springfield', " + QByteArray::number(row * 7 % 10000) + ".25, '2024-01-01');\n";
    }
    text += "COMMIT;\nSET TERM ^ ;\nCREATE PROCEDURE TOTAL_" + QByteArray::number(number)
            + " (FIRST_ID INTEGER) RETURNS (TOTAL NUMERIC(15, 2)) AS\nBEGIN\n"
              "  SELECT SUM(BALANCE) FROM CUSTOMER WHERE ID >= :FIRST_ID INTO :TOTAL;\n  SUSPEND;\nEND^\n"
              "SET TERM ; ^\n";
    return text;
}

// The number of procedures written; 0 when the file could not be written.
int writeScript(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    QByteArray head = "CREATE TABLE CUSTOMER (ID BIGINT NOT NULL PRIMARY KEY, NAME VARCHAR(80), CITY VARCHAR(80), "
                      "BALANCE NUMERIC(15, 2), CREATED DATE);\n";
    file.write(head);
    qint64 written = head.size();
    int procedures = 0;
    while (written < bytes) {
        const QByteArray text = batch(++procedures);
        if (file.write(text) != text.size())
            return 0;
        written += text.size();
    }
    return file.flush() ? procedures : 0;
}

// The longest gap between two ticks of a 10 ms timer on the UI thread.
class TickWatch : public QObject {
public:
    TickWatch()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = qMax(m_longest, m_sinceTick.restart());
            ++m_ticks;
        });
    }
    void start()
    {
        m_longest = 0;
        m_ticks = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longest() const { return qMax(m_longest, m_sinceTick.elapsed()); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

// Does `begin`, then runs the event loop until `done` holds (asked every millisecond); the
// time from the start of `begin` on.
qint64 runUntil(const std::function<void()>& begin, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // Not the application's own loop: quitting that would close the window.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    if (begin)
        begin();
    loop.exec();
    return clock.elapsed();
}

bool explorerListsProcedures(QTreeWidget* tree, int procedures)
{
    return !tree->findItems(QStringLiteral("Procedures (%1)").arg(procedures), Qt::MatchExactly).isEmpty();
}

bool sameAsFile(const QString& text, const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && text.toUtf8() == file.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("ORVANDALE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    kito::KeepCNumericLocale();
    const QStringList args = app.arguments();
    if (args.size() < 2 || args[1].toDouble() <= 0) {
        std::fprintf(stderr, "usage: scriptopen MB [FILE]\n");
        return 2;
    }
    const QString path = args.size() > 2 ? args[2] : home.filePath(QStringLiteral("large.sql"));
    const int procedures = writeScript(path, qint64(args[1].toDouble() * 1024 * 1024));
    if (procedures == 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 bytes = QFile(path).size();

    // A child window deletes itself when closed.
    QPointer<sql::ScriptWindow> window = new sql::ScriptWindow;
    window->resize(1200, 800);
    window->show();
    app.processEvents();
    sql::TSQLMemo* editor = window->editFrame()->EditM;

    TickWatch ticks;
    ticks.start();
    QString error;
    bool started = true;
    const qint64 shownMs = runUntil([&] { started = window->openFile(path, &error); },
                                    [&] {
                                        if (started && editor->length() != bytes)
                                            return false;
                                        editor->viewport()->repaint();
                                        return true;
                                    });
    if (!started) {
        std::fprintf(stderr, "cannot open the script: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 longestUntilShown = ticks.longest();
    const qint64 explorerMs =
        shownMs + runUntil({}, [&] { return explorerListsProcedures(window->explorerTree(), procedures); });
    const qint64 longestUntilExplorer = ticks.longest();
    const int openTicks = ticks.ticks();
    // The end of the text, as a jump there shows it: styled once the editor has styled its last line.
    ticks.start();
    const long lastLine = editor->lines() - 2;
    const long lastLineEnd = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine);
    const auto styledToEnd = [&] { return editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) >= lastLineEnd; };
    const qint64 endMs = runUntil([&] { editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND); }, styledToEnd);

    std::printf("%.1f MB, %d lines, %d procedures: text shown after %lld ms, explorer filled after %lld ms\n",
                double(bytes) / (1024.0 * 1024.0), editor->lines(), procedures, static_cast<long long>(shownMs),
                static_cast<long long>(explorerMs));
    std::printf("UI thread: longest gap between 10 ms ticks %lld ms until the text was shown, %lld ms until the "
                "explorer was filled (%d ticks)\n",
                static_cast<long long>(longestUntilShown), static_cast<long long>(longestUntilExplorer), openTicks);
    std::printf("jump to the end: its last line coloured after %lld ms, longest gap between ticks %lld ms\n",
                static_cast<long long>(endMs), static_cast<long long>(ticks.longest()));
    const int exitCode = sameAsFile(window->editFrame()->GetText(), path) ? 0 : 1;
    if (exitCode != 0)
        std::fprintf(stderr, "the editor's text differs from the file\n");
    window->closeWithoutQuestions();
    delete window.data();
    return exitCode;
}
