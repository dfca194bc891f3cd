/*
 * Runs AnalyzeSQLObjects over short SQL texts and compares the list it returns with an expected
 * string. The data method supplies one text and one expected list per row, and the test method
 * runs once for each row. The returned TSQLObjects is flattened to a single string first, so
 * names, kinds, usage bits and their order are all checked by one comparison. An empty expected
 * string means that the text must yield no object.
 */
#include "model/SqlObjectAnalysis.h"

#include <QTest>

using model::TSQLObjects;

namespace {

// Each object as "name:kind:usage bits", in the list's order.
QString describe(const TSQLObjects& objects)
{
    QStringList items;
    for (int i = 0; i < objects.count(); ++i)
        items << QStringLiteral("%1:%2:%3").arg(objects.name(i), QString::number(int(objects.GetKind(i))), QString::number(objects.GetUsage(i)));
    return items.join(u' ');
}

} // namespace

class TestSqlObjectAnalysis : public QObject {
    Q_OBJECT
private slots:
    void analyze_data();
    void analyze();
};

void TestSqlObjectAnalysis::analyze_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("objects");

    // The aliases a and b are not reported, and unquoted names come back in upper case.
    QTest::newRow("from list with aliases") << "select a.x from t1 a, t2 b where a.id = b.id" << "T1:0:1 T2:0:1";
    // Usages of one name merge into one entry: Insert 2 and Update 4 give 6 for T1.
    QTest::newRow("insert update delete")
        << "insert into t1 values (1); update t1 set x = 2; delete from t2" << "T1:0:6 T2:0:8";
    QTest::newRow("execute procedure") << "execute procedure p" << "P:1:16";
    QTest::newRow("execute procedure with arguments") << "execute procedure p(1, :x);" << "P:1:16";
    // The argument list after the name marks a procedure, so the usage is Execute (16) and not
    // Select (1).
    QTest::newRow("selected from procedure") << "select * from p(1, 2) where x > 0" << "P:1:16";
    QTest::newRow("joined procedure") << "select * from t join p(t.id) r on 1 = 1" << "T:0:1 P:1:16";
    QTest::newRow("quoted keeps case") << "select * from \"MixedCase\", mixedcase" << "MixedCase:0:1 MIXEDCASE:0:1";
    // Quoted T1 and unquoted t1 are the same object, so Select 1 and Delete 8 add up to 9.
    QTest::newRow("quoted upper equals unquoted") << "select * from \"T1\"; delete from t1" << "T1:0:9";
    QTest::newRow("quoted lower is another object") << "update \"t1\" set x = 1; update t1 set x = 1" << "t1:0:4 T1:0:4";
    QTest::newRow("select without from") << "select x" << "";
    QTest::newRow("join") << "select * from a join b on a.id = b.id" << "A:0:1 B:0:1";
    QTest::newRow("outer joins")
        << "select * from a left outer join b on a.id = b.id inner join c on c.id = coalesce(b.x, 1) where 1=1"
        << "A:0:1 B:0:1 C:0:1";
    // The words after "update" in a trigger header are no table name.
    QTest::newRow("trigger header update") << "create trigger tr for t after update as begin end" << "";
    QTest::newRow("trigger header insert or update")
        << "create trigger tr for t after insert or update as begin new.x = 1; end" << "";
    QTest::newRow("trigger header update or delete")
        << "create trigger tr for t before update or delete position 0 as begin end" << "";
    QTest::newRow("comments and strings")
        << "/* select * from c1 */ select 'delete from s1' from t -- insert into c2\n" << "T:0:1";
    QTest::newRow("comment between words") << "delete /* x */ from t" << "T:0:8";
    QTest::newRow("sub-select in where") << "select * from a where id in (select id from b) and exists (select 1 from c)"
                                         << "A:0:1 B:0:1 C:0:1";
    QTest::newRow("sub-select in column list") << "select (select max(y) from b), z from a" << "B:0:1 A:0:1";
    // The FROM inside a function call must not open a table list: neither d nor the 1 is reported.
    QTest::newRow("extract is no from list") << "select extract(year from d), substring(s from 1 for 2) from t"
                                             << "T:0:1";
    // The outer list goes on after the closing parenthesis, so C is found while the alias d is
    // skipped.
    QTest::newRow("derived table alias") << "select * from (select x from b) d, c" << "B:0:1 C:0:1";
    QTest::newRow("union") << "select x from a union select x from b order by 1" << "A:0:1 B:0:1";
    QTest::newRow("psql for select into")
        << "for select x from t where y = :y into :x do begin update u set z = :x where id = 1; end"
        << "T:0:1 U:0:4";
    QTest::newRow("insert from select") << "insert into t1 (a) select a from t2" << "T1:0:2 T2:0:1";
    QTest::newRow("update or insert") << "update or insert into t (id) values (1) matching (id)" << "T:0:6";
    QTest::newRow("for update") << "select * from t for update of x" << "T:0:1";
    QTest::newRow("grant is no usage") << "grant insert on t to u; grant update on t to u" << "";
    // The name r is defined by the WITH clause, so it is left out both inside its own definition
    // and in the main select.
    QTest::newRow("common table expression")
        << "with recursive r as (select id from t union all select id from r where id < 3) select * from r"
        << "T:0:1";
    // The statement is a string literal, so its table is not seen, and STATEMENT is not taken for
    // a procedure name.
    QTest::newRow("execute statement") << "execute statement 'delete from t'" << "";
}

void TestSqlObjectAnalysis::analyze()
{
    QFETCH(QString, text);
    QFETCH(QString, objects);
    QCOMPARE(describe(model::AnalyzeSQLObjects(text)), objects);
}

QTEST_GUILESS_MAIN(TestSqlObjectAnalysis)
#include "tst_sqlobjectanalysis.moc"
