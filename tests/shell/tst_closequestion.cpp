/*
 * Checks the two decisions made when an editor closes: whether to ask at all, and what an answer
 * leads to. CloseQuestionNeeded works on five flags, while DecideClose gets its work as callbacks,
 * so the tests can fake compiling and saving and record which were called. Both tests are driven
 * by tables, one row for one situation.
 */
#include "shell/CloseQuestion.h"

#include <QtTest>

using namespace shell;

class CloseQuestionTest : public QObject {
    Q_OBJECT
private slots:
    void questionNeeded_data();
    void questionNeeded();
    void decision_data();
    void decision();
};

void CloseQuestionTest::questionNeeded_data()
{
    QTest::addColumn<bool>("silently");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("descriptionSaved");
    QTest::addColumn<bool>("confirmExit");
    QTest::addColumn<bool>("kindHasWord");
    QTest::addColumn<bool>("asked");
    // The rows add up to one rule: ask if the close is not silent, the kind has a word, and either
    // the text is modified or an unsaved description meets the confirm option. A modified text is
    // asked about even with the option off.
    QTest::newRow("modified, option off") << false << true << true << false << true << true;
    QTest::newRow("modified, option on") << false << true << true << true << true << true;
    QTest::newRow("description only, option off") << false << false << false << false << true << false;
    QTest::newRow("description only, option on") << false << false << false << true << true << true;
    QTest::newRow("nothing changed") << false << false << true << true << true << false;
    QTest::newRow("closed silently") << true << true << false << true << true << false;
    QTest::newRow("kind without word") << false << true << false << true << false << false;
}

void CloseQuestionTest::questionNeeded()
{
    QFETCH(bool, silently);
    QFETCH(bool, modified);
    QFETCH(bool, descriptionSaved);
    QFETCH(bool, confirmExit);
    QFETCH(bool, kindHasWord);
    QFETCH(bool, asked);
    // The five flags are passed by position and are all bool, so a swapped pair would still
    // compile. Their order here is that of the table's columns.
    QCOMPARE(CloseQuestionNeeded({silently, modified, descriptionSaved, confirmExit, kindHasWord}), asked);
}

void CloseQuestionTest::decision_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("descriptionSaved");
    QTest::addColumn<bool>("compileResult");
    QTest::addColumn<bool>("saveResult");
    QTest::addColumn<bool>("mayClose");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("calls");
    const int yes = int(CloseAnswer::Yes), no = int(CloseAnswer::No), cancel = int(CloseAnswer::Cancel);
    // The calls column lists the callbacks in order, c for compile and s for save. Cancel and No
    // must leave it empty.
    QTest::newRow("cancel") << cancel << false << true << false << true << true << false << true << "";
    QTest::newRow("cancel, ticked: still kept open") << cancel << true << true << false << true << true << false << true << "";
    QTest::newRow("no") << no << false << true << false << true << true << true << false << "";
    // Compiling comes first. The description is saved only after that succeeds and only if it is
    // still unsaved, hence "cs" here but "c" where the description was saved already or the
    // compile fails.
    QTest::newRow("yes compiles and saves") << yes << false << true << false << true << true << true << false << "cs";
    QTest::newRow("yes, ticked: still compiles") << yes << true << true << true << true << true << true << false << "c";
    QTest::newRow("yes, compile fails") << yes << false << true << false << false << true << false << true << "c";
    // Without a modified text there is nothing to compile, so the description save alone decides
    // whether the window may close.
    QTest::newRow("yes, description only") << yes << false << false << false << true << true << true << false << "s";
    QTest::newRow("yes, description save fails") << yes << false << false << false << true << false << false << true << "s";
}

void CloseQuestionTest::decision()
{
    QFETCH(int, answer);
    QFETCH(bool, ticked);
    QFETCH(bool, modified);
    QFETCH(bool, descriptionSaved);
    QFETCH(bool, compileResult);
    QFETCH(bool, saveResult);
    QFETCH(bool, mayClose);
    QFETCH(bool, refused);
    QFETCH(QString, calls);
    QString made;
    // The callbacks are given by position: compile, save, then the query for a saved description.
    // The query leaves no letter in the log, so the table does not fix how often it is asked.
    const CloseActions actions{
        [&] { made += u'c'; return compileResult; },
        [&] { made += u's'; return saveResult; },
        [&] { return descriptionSaved; },
    };
    const CloseOutcome outcome = DecideClose(CloseAnswer(answer), ticked, modified, actions);
    QCOMPARE(outcome.mayClose, mayClose);
    QCOMPARE(outcome.refuseDisconnect, refused);
    // The tick switches the question off for later closes whatever the answer was; the ticked
    // Cancel row expects it too.
    QCOMPARE(outcome.confirmEditorExit, !ticked);
    QCOMPARE(made, calls);
}

QTEST_GUILESS_MAIN(CloseQuestionTest)
#include "tst_closequestion.moc"
