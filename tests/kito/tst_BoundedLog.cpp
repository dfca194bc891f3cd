// The bounded log and the tail view: writers on several threads lose nothing that is neither
// taken nor counted as dropped, the oldest go first, and the view keeps its last lines under a
// note that counts the others.
#include "kito/BoundedLog.h"
#include "kito/ui/TailTextView.h"

#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

using namespace kito;

class tst_BoundedLog : public QObject {
    Q_OBJECT
private slots:
    void writersLoseNothingUncounted();
    void oldestGoFirstAndTheReaderIsWokenOnce();
    void viewKeepsItsTailUnderANote();
};

void tst_BoundedLog::writersLoseNothingUncounted()
{
    BoundedLog log(100);
    constexpr int Writers = 4;
    constexpr int Texts = 20000;
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&log, w] {
            for (int i = 0; i < Texts; ++i)
                log.append(QStringLiteral("%1:%2").arg(w).arg(i));
        });
    std::atomic<bool> written{false};
    std::thread joiner([&] {
        for (std::thread& writer : writers)
            writer.join();
        written = true;
    });
    qint64 taken = 0;
    qint64 dropped = 0;
    for (bool last = false; !last;) {
        last = written.load();
        const BoundedLog::Batch batch = log.take();
        QVERIFY(batch.texts.size() <= 100);
        taken += batch.texts.size();
        dropped += batch.dropped;
    }
    joiner.join();
    QCOMPARE(taken + dropped, qint64(Writers) * Texts);
    QCOMPARE(log.droppedInAll(), dropped);
}

void tst_BoundedLog::oldestGoFirstAndTheReaderIsWokenOnce()
{
    BoundedLog log(3);
    QVERIFY(log.append(QStringLiteral("a")));
    QVERIFY(!log.append(QStringList{"b", "c", "d", "e"}));
    const BoundedLog::Batch batch = log.take();
    QCOMPARE(batch.texts, (QStringList{"c", "d", "e"}));
    QCOMPARE(batch.dropped, 2);
    QVERIFY(log.isEmpty());
    QVERIFY(log.append(QStringLiteral("f")));
    BoundedLog unbounded;
    for (int i = 0; i < 1000; ++i)
        unbounded.append(QString::number(i));
    QCOMPARE(unbounded.take().texts.size(), 1000);
}

void tst_BoundedLog::viewKeepsItsTailUnderANote()
{
    TailTextView view(5);
    view.appendLines({"1", "2", "3"});
    QCOMPARE(view.toPlainText(), QStringLiteral("1\n2\n3"));
    view.appendLines({"4", "5\n6", "7"});
    QCOMPARE(view.droppedLines(), 2);
    QCOMPARE(view.toPlainText(), DroppedLinesNote(2, 5) + QStringLiteral("\n3\n4\n5\n6\n7"));
    // Lines that never reached the view are counted with those it let go.
    view.appendLines({"8"}, 10);
    QCOMPARE(view.droppedLines(), 13);
    QCOMPARE(view.toPlainText(), DroppedLinesNote(13, 5) + QStringLiteral("\n4\n5\n6\n7\n8"));
    view.clearLines();
    QVERIFY(view.toPlainText().isEmpty());
    view.appendLine(QStringLiteral("again"));
    QCOMPARE(view.toPlainText(), QStringLiteral("again"));
}

QTEST_MAIN(tst_BoundedLog)
#include "tst_BoundedLog.moc"
