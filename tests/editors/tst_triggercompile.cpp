// The trigger and view editors' compile statements on an embedded database: the fixture's table,
// multi-action, database, DDL and quoted triggers recompile unchanged, a renamed inactive trigger
// stays inactive, a new table trigger takes the next position, and a view that has a trigger,
// grants both ways and a procedure using it is altered without losing any of them.
#include "editors/TriggerText.h"
#include "model/CatalogueSession.h"
#include "model/CompileRunner.h"
#include "model/NameFormat.h"
#include "model/TriggerReader.h"
#include "support/TempDatabase.h"
#include "CompileRows.h"
#include "ViewFixture.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtTest>

using namespace editors;

namespace {

// A plain function with the dialect fixed at 3, so it can be handed over as the formatter both to
// the compile sequence and to the text builders.
QString format(const QString& name)
{
    return model::FormatName(name, 3);
}

using testcompile::rows;
using testcompile::run;

// The rows are sorted by trigger name so that the lists read before and after the ALTER can be
// compared directly. Type, position and the inactive flag are included, so a trigger recreated
// with other settings would show.
const QString ViewTriggerRow = QStringLiteral(
    "select RDB$TRIGGER_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE "
    "from RDB$TRIGGERS where RDB$RELATION_NAME = 'V_ORDERS' order by 1");
// The view is looked up on both sides of a grant: as the user that holds rights on other objects,
// and as the object that others have rights on. Sorting by user, object and privilege keeps the
// two readings comparable.
const QString ViewPrivilegeRows = QStringLiteral(
    "select RDB$USER, RDB$USER_TYPE, RDB$RELATION_NAME, RDB$OBJECT_TYPE, RDB$PRIVILEGE from RDB$USER_PRIVILEGES "
    "where RDB$USER = 'V_ORDERS' or RDB$RELATION_NAME = 'V_ORDERS' order by 1, 3, 5");

} // namespace

// The tests share one database and Qt Test runs the slots in the order they are declared. The
// recompile test has to come before the rename, because it still looks for TR_ORDER_ID under its
// old name.
class TstTriggerCompile : public QObject {
    Q_OBJECT
private:
    // Declared before the attachment, so it is destroyed after it and the database file outlives
    // the connection to it.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::optional<fb::Attachment> m_attachment;

    // Valid between initTestCase and cleanupTestCase; outside that span the optional is empty and
    // must not be dereferenced.
    fb::Attachment& attachment() { return *m_attachment; }
    // Each call opens its own session, so a reading after a compile does not depend on an earlier
    // one. For a trigger that does not exist the name stays empty, which the rename test uses to
    // show that the old one is gone.
    model::TjxTriggerInfo read(const QString& name)
    {
        model::CatalogueSession session(attachment());
        model::TjxTriggerInfo info;
        model::TriggerReader(session).GetTriggerInfo(name, info);
        return info;
    }
    // Carries over the header values as the catalogue gave them, so a recompile with this header
    // should change nothing.
    static TriggerHeader headerOf(const model::TjxTriggerInfo& info)
    {
        return TriggerHeader{info.name, info.tableName, info.type, info.sequence, info.active};
    }

private slots:
    void initTestCase()
    {
        m_file = std::make_unique<testsupport::TempDatabase>(
            testfixture::viewKeepingScript());
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_attachment.emplace(fb::Attachment::attach(
            m_file->path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")}));
    }
    void cleanupTestCase() { m_attachment.reset(); }

    void fixtureTriggersRecompileUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("type");
        QTest::newRow("before insert or update") << "TR_ORDER_BIU" << qint64(17);
        QTest::newRow("after insert or update or delete") << "TR_AIUD" << qint64(114);
        QTest::newRow("on connect") << "TR_CONNECT" << qint64(8192);
        // The flag 0x4000 marks a DDL trigger, 0x2 stands for CREATE TABLE, 0x8 for DROP TABLE,
        // and the lowest bit makes it an AFTER trigger.
        QTest::newRow("DDL") << "TR_DDL" << qint64(0x4000 | 0x2 | 0x8 | 1);
        QTest::newRow("quoted name and table") << "TR'Q" << qint64(3);
        QTest::newRow("inactive") << "TR_ORDER_ID" << qint64(1);
    }
    void fixtureTriggersRecompileUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(qint64, type);
        const model::TjxTriggerInfo before = read(name);
        QCOMPARE(before.name, name);
        // Pins the fixture's own type first. Without this, comparing before with after would also
        // pass if the reader gave the same wrong type both times.
        QCOMPARE(before.type, type);
        model::TCompileSequence sequence(format);
        // The trigger exists and its old and new names are equal, which selects ALTER. A different
        // new name selects Rename, as the next test shows.
        const TriggerCompile kind = TriggerCompileKind(true, name, name);
        QCOMPARE(kind, TriggerCompile::Alter);
        AddTriggerCompileSteps(sequence, kind, name, headerOf(before), before.source, format);
        // The helper returns the error text, so an empty string means that the steps ran without
        // an error.
        QCOMPARE(run(attachment(), sequence), QString());
        const model::TjxTriggerInfo after = read(name);
        QCOMPARE(after.type, before.type);
        QCOMPARE(after.sequence, before.sequence);
        QCOMPARE(after.active, before.active);
        QCOMPARE(after.tableName, before.tableName);
        QCOMPARE(after.source, before.source);
    }

    void renamedInactiveTriggerStaysInactive()
    {
        const model::TjxTriggerInfo before = read(QStringLiteral("TR_ORDER_ID"));
        // The test proves something only if the trigger is inactive to begin with, since a freshly
        // created trigger would normally be active.
        QVERIFY(!before.active);
        TriggerHeader header = headerOf(before);
        // Lower case letters and spaces force the new name to be quoted in each statement that
        // mentions it.
        header.name = QStringLiteral("tr order id");
        model::TCompileSequence sequence(format);
        const TriggerCompile kind = TriggerCompileKind(true, before.name, header.name);
        QCOMPARE(kind, TriggerCompile::Rename);
        AddTriggerCompileSteps(sequence, kind, before.name, header, before.source, format);
        // A rename takes two steps, unlike the single statement of an ALTER. The checks below show
        // their joint result: the old name is gone and the new one has the same type, position and
        // table.
        QCOMPARE(sequence.count(), 2);
        QCOMPARE(run(attachment(), sequence), QString());
        QCOMPARE(read(QStringLiteral("TR_ORDER_ID")).name, QString());
        const model::TjxTriggerInfo after = read(header.name);
        QCOMPARE(after.active, false);
        QCOMPARE(after.type, before.type);
        QCOMPARE(after.sequence, before.sequence);
        QCOMPARE(after.tableName, QStringLiteral("ORDER"));
    }

    void newTableTriggerTakesTheNextPosition()
    {
        model::CatalogueSession session(attachment());
        const int position = model::TriggerReader(session).NextTriggerPosition(QStringLiteral("ORDER"), 1);
        // The renamed numbering trigger stands at 0 before insert.
        QCOMPARE(position, 1);
        const TriggerHeader header{QStringLiteral("ORDER_BI"), QStringLiteral("ORDER"), 1, position, true};
        model::TCompileSequence sequence(format);
        // There is no existing trigger, so the old name is empty both for choosing the kind of
        // compile and for the steps.
        AddTriggerCompileSteps(sequence, TriggerCompileKind(false, {}, header.name), {}, header,
                               QStringLiteral("AS\nBEGIN\n  /* Trigger body */\nEND"), format);
        QCOMPARE(run(attachment(), sequence), QString());
        const model::TjxTriggerInfo created = read(header.name);
        QCOMPARE(created.sequence, 1);
        QCOMPARE(created.type, qint64(1));
        QVERIFY(created.active);
    }

    void serverErrorLineLandsOnTheBodyLine()
    {
        const TriggerHeader header{QStringLiteral("TR_BROKEN"), QStringLiteral("ORDER"), 2, 0, true};
        model::TCompileSequence sequence(format);
        AddTriggerCompileSteps(sequence, TriggerCompile::Create, {}, header,
                               QStringLiteral("AS\nBEGIN\n  NEW.ID = ;\nEND"), format);
        // The missing value in the assignment must make the compile fail. The failed step then
        // keeps the server's line and message, which are read from the sequence afterwards.
        QVERIFY(!run(attachment(), sequence).isEmpty());
        const model::TCompileStatement& step = sequence[0];
        QVERIFY2(step.ErrorLine > 0, qPrintable(step.ErrorMessage));
        QCOMPARE(EditorErrorLine(step.ErrorLine, TriggerHeaderLineCount), 3);
    }

    void viewAlterKeepsTriggersGrantsAndDependants()
    {
        const QStringList triggers = rows(attachment(), ViewTriggerRow);
        const QStringList privileges = rows(attachment(), ViewPrivilegeRows);
        QCOMPARE(triggers.size(), 1);
        // A lower bound keeps the later comparison from passing on two empty lists, and the
        // message prints the rows that were found.
        QVERIFY2(privileges.size() >= 4, qPrintable(privileges.join(QLatin1Char('\n'))));
        const QString text = QStringLiteral("CREATE VIEW V_ORDERS (ID, PRICE) AS\nSELECT ID, PRICE * 2 FROM \"ORDER\"");
        const auto statement = ViewCompileStatement(text, QStringLiteral("V_ORDERS"));
        // The text says CREATE VIEW, but its name equals that of the existing view, so it must
        // come back as an ALTER. Dropping and recreating the view would lose its trigger and
        // grants.
        QVERIFY(statement && statement->alter);
        model::TCompileSequence sequence(format);
        sequence.AddAlterView(statement->name, statement->text);
        QCOMPARE(run(attachment(), sequence), QString());
        QCOMPARE(rows(attachment(), ViewTriggerRow), triggers);
        QCOMPARE(rows(attachment(), ViewPrivilegeRows), privileges);
        // The catalogue keeps just the query behind AS, without the view's header. The new
        // expression here shows that the ALTER took effect and that the unchanged triggers and
        // grants are not due to a statement that did nothing.
        QCOMPARE(rows(attachment(), QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS "
                                                   "where RDB$RELATION_NAME = 'V_ORDERS'"))
                     .value(0),
                 QStringLiteral("SELECT ID, PRICE * 2 FROM \"ORDER\""));
        // Running the procedure shows that it still works on the altered view, not merely that it
        // is still listed.
        QCOMPARE(rows(attachment(), QStringLiteral("select N from P_USES_VIEW")).size(), 1);
    }

    void newViewTakesItsNameFromTheText()
    {
        const auto statement = ViewCompileStatement(
            QStringLiteral("CREATE VIEW \"new view\" (N) AS\nSELECT 1 FROM RDB$DATABASE"), QString());
        QVERIFY(statement && !statement->alter);
        // The name is returned without its quotes, in the form the catalogue stores it, while the
        // statement text keeps them. The query below can therefore pass the bare name as a
        // parameter.
        QCOMPARE(statement->name, QStringLiteral("new view"));
        model::TCompileSequence sequence(format);
        sequence.AddCreateView(statement->name, statement->text);
        QCOMPARE(run(attachment(), sequence), QString());
        QCOMPARE(rows(attachment(),
                      QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
                      {QStringLiteral("new view")}),
                 QStringList{QStringLiteral("new view")});
    }
};

// The compile runs against an embedded database without windows, so a core application is enough.
QTEST_GUILESS_MAIN(TstTriggerCompile)
#include "tst_triggercompile.moc"
