/*
 * Compares the commands a program offers with those that have a handler and reports the
 * differences in both directions. The constructor takes both lists; withoutHandler and
 * withoutPlace give the two differences, and problems turns each entry of them into one line of
 * text.
 */
#include "shell/CommandCoverage.h"

#include <QtTest>

using shell::CommandCoverage;

class TstCommandCoverage : public QObject {
    Q_OBJECT
private slots:
    void comparesOfferedAndHandled_data();
    void comparesOfferedAndHandled();
    void problemsNameEachCommandOnOneLine();
};

void TstCommandCoverage::comparesOfferedAndHandled_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("handled");
    QTest::addColumn<QStringList>("withoutHandler");
    QTest::addColumn<QStringList>("withoutPlace");
    QTest::newRow("nothing") << QStringList() << QStringList() << QStringList() << QStringList();
    // Neither the repeated name nor the different order of the two lists counts as a difference.
    QTest::newRow("matched, offered twice")
        << QStringList{"BackupA", "aSQLEditor", "BackupA"} << QStringList{"aSQLEditor", "BackupA"} << QStringList()
        << QStringList();
    // One misspelt name shows up on both sides: the wrong spelling lacks a handler and the right
    // one lacks a place.
    QTest::newRow("typo in the menu") << QStringList{"aSQLEditer", "BackupA"} << QStringList{"aSQLEditor", "BackupA"}
                                      << QStringList{"aSQLEditer"} << QStringList{"aSQLEditor"};
    QTest::newRow("names differ only in case") << QStringList{"backupa"} << QStringList{"BackupA"}
                                               << QStringList{"backupa"} << QStringList{"BackupA"};
    // The handled names go in unsorted and come out by character code: "*" before "a", and the CJK
    // name last. An empty name is reported like the others.
    QTest::newRow("empty and hostile names, sorted")
        << QStringList{"", "z \"q\" 'q'", "Связь"} << QStringList{"a\nb", "*/ --", "接続"}
        << QStringList{"", "z \"q\" 'q'", "Связь"} << QStringList{"*/ --", "a\nb", "接続"};
}

void TstCommandCoverage::comparesOfferedAndHandled()
{
    QFETCH(QStringList, offered);
    QFETCH(QStringList, handled);
    QFETCH(QStringList, withoutHandler);
    QFETCH(QStringList, withoutPlace);
    const CommandCoverage coverage(offered, handled);
    QCOMPARE(coverage.withoutHandler(), withoutHandler);
    QCOMPARE(coverage.withoutPlace(), withoutPlace);
    QCOMPARE(coverage.isComplete(), withoutHandler.isEmpty() && withoutPlace.isEmpty());
    QCOMPARE(coverage.problems().size(), withoutHandler.size() + withoutPlace.size());
}

void TstCommandCoverage::problemsNameEachCommandOnOneLine()
{
    // Line breaks and the tab come out as visible escapes, so a message stays on one line; quotes
    // and non-ASCII letters pass unchanged. Offered commands without a handler are listed before
    // handlers without a place.
    const CommandCoverage coverage({QString(), QStringLiteral("a\r\nb\t")}, {QStringLiteral("Σ \"x\"")});
    QCOMPARE(coverage.problems(),
             (QStringList{
                 QStringLiteral("The command \"\" is offered but no handler is registered for it; it stays disabled."),
                 QStringLiteral("The command \"a\\r\\nb\\x09\" is offered but no handler is registered for it; it "
                                "stays disabled."),
                 QStringLiteral("The command \"Σ \"x\"\" has a handler that no menu, toolbar, key or caller reaches.")}));
}

QTEST_GUILESS_MAIN(TstCommandCoverage)
#include "tst_commandcoverage.moc"
