// Automatic grants from an SQL text: which GRANT steps the used tables and procedures give.
#include "shell/AutoGrants.h"

#include "model/TCompileSequence.h"

#include <QtTest>

using namespace shell;

namespace {

// Runs AddAutoGrants on a fresh sequence with a fixed set of known names and returns the SQL of
// its steps in their order, so the rows can compare plain text.
QStringList grantsFor(const QString& grantee, model::ObjectKind granteeKind, const QString& text)
{
    // ORDERS and Orders are both known, so a wrong treatment of quotes picks the other table
    // instead of finding nothing.
    const QStringList tables{QStringLiteral("CUSTOMER"), QStringLiteral("ORDERS"), QStringLiteral("Orders"),
                             QStringLiteral("ITEMS")};
    const QStringList procedures{QStringLiteral("P_LOG"), QStringLiteral("P_ROWS")};
    model::TCompileSequence sequence;
    AddAutoGrants(sequence, grantee, granteeKind, text, tables, procedures);
    QStringList texts;
    for (const auto& step : sequence.steps())
        texts << step.SQLText;
    return texts;
}

} // namespace

class TestAutoGrants : public QObject {
    Q_OBJECT
private slots:
    void grants_data();
    void grants();
};

void TestAutoGrants::grants_data()
{
    QTest::addColumn<QString>("grantee");
    QTest::addColumn<model::ObjectKind>("granteeKind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Names without quotes are matched in upper case: customer and p_log in the text become
    // CUSTOMER and P_LOG in the grants.
    QTest::newRow("trigger updates and executes")
        << "TR_A" << model::ObjectKind::Trigger << "AS BEGIN UPDATE customer SET x = 1; EXECUTE PROCEDURE p_log; END"
        << QStringList{"GRANT UPDATE ON CUSTOMER TO TRIGGER TR_A", "GRANT EXECUTE ON PROCEDURE P_LOG TO TRIGGER TR_A"};
    // One table gets one step with its privileges joined. DELETE stands before INSERT although the
    // text inserts first, so the privileges do not follow the text.
    QTest::newRow("select gets references, writes their own privilege")
        << "P_A" << model::ObjectKind::Procedure
        << "BEGIN FOR SELECT id FROM customer INTO :id DO INSERT INTO items VALUES (:id); DELETE FROM items; END"
        << QStringList{"GRANT SELECT, REFERENCES ON CUSTOMER TO PROCEDURE P_A",
                       "GRANT DELETE, INSERT ON ITEMS TO PROCEDURE P_A"};
    // P_ROWS is known as a procedure and not as a table, so reading from it needs EXECUTE instead
    // of SELECT.
    QTest::newRow("selectable procedure in FROM")
        << "V_A" << model::ObjectKind::View << "SELECT * FROM p_rows"
        << QStringList{"GRANT EXECUTE ON PROCEDURE P_ROWS TO VIEW V_A"};
    QTest::newRow("joined tables are used too")
        << "V_B" << model::ObjectKind::View << "SELECT * FROM customer c JOIN orders o ON o.id = c.id LEFT JOIN items i ON i.id = o.id"
        << QStringList{"GRANT SELECT, REFERENCES ON CUSTOMER TO VIEW V_B", "GRANT SELECT, REFERENCES ON ORDERS TO VIEW V_B",
                       "GRANT SELECT, REFERENCES ON ITEMS TO VIEW V_B"};
    // "Orders" comes after ORDERS in the list of tables but first in the text, and its grant comes
    // first: steps follow the text. The quotes are kept in the grant.
    QTest::newRow("a quoted name is its own table")
        << "P_B" << model::ObjectKind::Procedure << "BEGIN DELETE FROM \"Orders\"; UPDATE orders SET x = 1; END"
        << QStringList{"GRANT DELETE ON \"Orders\" TO PROCEDURE P_B", "GRANT UPDATE ON ORDERS TO PROCEDURE P_B"};
    // A quoted "customer" keeps its lower case and so does not match CUSTOMER, and v_customer is
    // in neither list.
    QTest::newRow("unknown names and views get nothing")
        << "P_C" << model::ObjectKind::Procedure << "BEGIN SELECT x FROM v_customer INTO :x; DELETE FROM \"customer\"; END" << QStringList{};
}

void TestAutoGrants::grants()
{
    QFETCH(QString, grantee);
    QFETCH(model::ObjectKind, granteeKind);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The lists are compared in order, so a change in the order of the steps fails as well.
    QCOMPARE(grantsFor(grantee, granteeKind, text), expected);
}

QTEST_GUILESS_MAIN(TestAutoGrants)
#include "tst_autogrants.moc"
