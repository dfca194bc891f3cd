#include "editors/ColumnPositionSteps.h"

#include <QTest>

class tst_ColumnDdl : public QObject {
    Q_OBJECT

private slots:
    void positionStatementsCountFromOneAndQuote();
};

void tst_ColumnDdl::positionStatementsCountFromOneAndQuote()
{
    const QStringList statements = editors::ColumnPositionStatements(QStringLiteral("T"),
        {QStringLiteral("a b"), QStringLiteral("ID"), QStringLiteral("ORDER")}, 3);
    QCOMPARE(statements, QStringList({QStringLiteral("ALTER TABLE T ALTER \"a b\" POSITION 1"),
                                      QStringLiteral("ALTER TABLE T ALTER ID POSITION 2"),
                                      QStringLiteral("ALTER TABLE T ALTER \"ORDER\" POSITION 3")}));
}

QTEST_GUILESS_MAIN(tst_ColumnDdl)
#include "tst_columnddl.moc"
