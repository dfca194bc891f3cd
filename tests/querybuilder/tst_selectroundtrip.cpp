// SELECT text written by hand, read into the builder and written back, on Firebird's employee
// example database: the builder's text returns the same rows as the text it read, and reads
// back to the same diagram and the same text. The selectable procedures without input
// parameters take no parentheses.
#include "querybuilder/CatalogueFields.h"
#include "querybuilder/ConditionTree.h"
#include "querybuilder/Diagram.h"
#include "querybuilder/ProcArguments.h"
#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/QueryModel.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/SqlLiteral.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <bit>
#include <cfloat>
#include <cmath>

using namespace querybuilder;

namespace {

// The script is read from where the Debian package puts it. Without it employeeScript() returns an
// empty string, initTestCase() fails, and QtTest then runs none of the test functions.
const char* const EmployeeScript = "/usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz";

// The example's script without its own CREATE DATABASE, a view with mixed-case names, and
// tables whose names hold quotes of their own.
QString employeeScript(QString* error)
{
    // waitForFinished() also returns false when gzip could not be started, so a missing program, a
    // run longer than 60 seconds and a non-zero exit code all end in the same message.
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), QString::fromLatin1(EmployeeScript)});
    if (!gzip.waitForFinished(60000) || gzip.exitCode() != 0) {
        *error = QStringLiteral("cannot read %1 (Debian package firebird3.0-examples, installed by "
                                "tools/install-deps --test): %2")
                     .arg(QString::fromLatin1(EmployeeScript), QString::fromUtf8(gzip.readAllStandardError()));
        return {};
    }
    // Latin-1 maps each byte to one character, so reading the script cannot fail on a byte that
    // would be invalid in UTF-8.
    QString script = QString::fromLatin1(gzip.readAllStandardOutput());
    // The multiline option lets ^ match at the start of each line, and [^;]* runs across line
    // breaks, so a CREATE DATABASE spread over several lines goes as a whole, up to its semicolon.
    script.remove(QRegularExpression(QStringLiteral("^\\s*(set sql dialect 3|create database [^;]*);"),
                                     QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption));
    // A double quote inside a quoted SQL name is written twice. The six quotes therefore name a
    // table, and a column in it, whose name is two quote characters, and """x""" names a column
    // "x" with its quotes included. The two procedures hand their inputs back unchanged, and
    // SUSPEND makes each call return one row, so a SELECT shows exactly what the server received.
    return script + QStringLiteral("\nCREATE VIEW \"Staff\" (\"Emp No\", \"last name\") AS "
                                   "SELECT EMP_NO, LAST_NAME FROM EMPLOYEE;\n"
                                   "CREATE TABLE \"\"\"\"\"\" (ID INTEGER, \"\"\"\"\"\" INTEGER);\n"
                                   "INSERT INTO \"\"\"\"\"\" VALUES (1, 2);\n"
                                   "CREATE TABLE \"'a'\" (ID INTEGER, \"\"\"x\"\"\" INTEGER);\n"
                                   "INSERT INTO \"'a'\" VALUES (1, 4);\n"
                                   "SET TERM ^;\n"
                                   "CREATE PROCEDURE P_EXACT (N NUMERIC(18,4), D DOUBLE PRECISION) "
                                   "RETURNS (N_OUT NUMERIC(18,4), D_OUT DOUBLE PRECISION) "
                                   "AS BEGIN N_OUT = :N; D_OUT = :D; SUSPEND; END^\n"
                                   "CREATE PROCEDURE P_WHEN (T TIME, TS TIMESTAMP, D DATE) "
                                   "RETURNS (T_OUT TIME, TS_OUT TIMESTAMP, D_OUT DATE) "
                                   "AS BEGIN T_OUT = :T; TS_OUT = :TS; D_OUT = :D; SUSPEND; END^\n"
                                   "SET TERM ;^\n");
}

// The model as comparable text: boxes with aliases, places and arguments, links with their
// joins, the select rows, both condition trees and the sort.
QStringList describe(QueryModel& model)
{
    // Boxes, links, rows and sort entries are listed in the order the model holds them. Two models
    // are equal here only if a second reading builds everything in the same order, not merely with
    // the same content.
    QStringList lines;
    // Box positions are part of the text, so reading the same SELECT twice has to place the boxes
    // at the same coordinates. A plain table gets empty parentheses, since GetProcArguments() is
    // called for procedures only.
    for (const auto& box : model.diagram().boxes())
        lines << QStringLiteral("box %1 %2 at %3,%4 (%5)")
                     .arg(box->TableName, box->Alias)
                     .arg(box->left())
                     .arg(box->top())
                     .arg(box->IsProcedure ? GetProcArguments(*box) : QString());
    for (const auto& link : model.diagram().links())
        lines << QStringLiteral("link %1 kind %2").arg(link->GetHint()).arg(link->Join->JoinKind);
    // The bars keep empty fields visible: a row with nothing but an expression X gives "row ||X",
    // which differs from a row whose aggregate is X.
    for (const SelectRow& row : model.select().rows())
        lines << QStringLiteral("row %1|%2|%3").arg(row.outputName, row.aggregate, row.expression);
    lines << QStringLiteral("distinct %1").arg(model.select().distinct);
    lines << QStringLiteral("where ") + model.where().GetWhereText();
    lines << QStringLiteral("having ") + model.having().GetWhereText();
    for (const SortEntry& entry : model.sort().entries())
        lines << QStringLiteral("sort %1 %2").arg(entry.name).arg(entry.descending);
    lines << QStringLiteral("checked ") + model.checkedFields().join(u',');
    return lines;
}

} // namespace

// The test functions share one database and one attachment, made once by initTestCase(). They only
// read, and none commits, so the rows found do not depend on the order of the tests. Most of them
// load text into a QueryModel whose provider looks tables up in the test's own transaction, then
// run or reread what GenerateSQL() wrote.
class TestSelectRoundTrip : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDatabase> m_database;
    // Declared after m_database and so destroyed before it: the connection goes first, then the
    // temporary database it is attached to.
    fb::Attachment m_attachment;

    // The returned function keeps a reference to the transaction. A model that uses it must not
    // load text once the transaction is gone, which is why the callers declare the transaction
    // first.
    TableFieldsProvider provider(fb::Transaction& transaction)
    {
        return [this, &transaction](const QString& name) { return readTableFields(m_attachment, transaction, name); };
    }

    // Reads the text into the model: empty when it loaded, otherwise why not.
    static QString loadFailure(QueryModel& model, const QString& sql)
    {
        // LoadSQL() can fail in two ways, by returning false or by throwing QueryBuilderError, and
        // both become a text the test can print. Other exceptions are not caught here and go on to
        // the caller.
        try {
            return model.LoadSQL(sql) ? QString() : QStringLiteral("not loaded");
        } catch (const QueryBuilderError& error) {
            // The prefix keeps the result non-empty even for an empty message, so a refusal cannot
            // be mistaken for a successful load.
            return QStringLiteral("refused: ") + error.message();
        }
    }

    // The builder's text for a SELECT it reads; empty, with why in `failure`, when it cannot.
    QString builderText(fb::Transaction& transaction, const QString& sql, QString* failure)
    {
        // The model is built on the diagram and declared after it, so it is destroyed first and
        // never outlives it. The other functions here keep the same order.
        Diagram diagram;
        QueryModel builder(diagram);
        builder.provider = provider(transaction);
        *failure = loadFailure(builder, sql);
        // GenerateSQL() is called only after a successful load. Callers have to look at the
        // failure text first, because the returned string is empty when the load failed.
        return failure->isEmpty() ? builder.GenerateSQL() : QString();
    }

    // Whether the builder, reading its own text again, writes the same text.
    bool rewritesItsOwnText(fb::Transaction& transaction, const QString& generated)
    {
        // A fresh diagram and model make sure that the text alone carries the query: nothing the
        // first load left in memory can help the second.
        Diagram again;
        QueryModel reloaded(again);
        reloaded.provider = provider(transaction);
        return reloaded.LoadSQL(generated) && reloaded.GenerateSQL() == generated;
    }

    // The rows of a statement, each as its values joined by "|", sorted: the same rows in any order.
    QStringList rows(fb::Transaction& transaction, QString sql)
    {
        // The parameters get the same values in both texts.
        sql.replace(QStringLiteral(":DEPT"), QStringLiteral("'600'"), Qt::CaseInsensitive);
        // With both markers replaced no parameter is left to bind: "e.dept_no = :dept and e.salary
        // > ?" runs as "e.dept_no = '600' and e.salary > 40000". The replacement works on plain
        // text, so a question mark inside a string literal of a test query would be replaced as
        // well.
        sql.replace(QLatin1Char('?'), QStringLiteral("40000"));
        fb::Statement statement(m_attachment);
        statement.prepare(transaction, sql);
        statement.execute(transaction);
        QStringList result;
        while (statement.fetch()) {
            QStringList values;
            // NULL gets a text of its own, so that a NULL and an empty string do not compare as
            // equal.
            for (int i = 0; i < statement.columnCount(); ++i)
                values << statement.getString(i).value_or(QStringLiteral("<null>"));
            result << values.join(u'|');
        }
        statement.close();
        // Sorting drops the order asked for by ORDER BY but keeps duplicates: a join that returns
        // a row twice still differs from one that returns it once.
        result.sort();
        return result;
    }

private slots:
    void initTestCase()
    {
        QString error;
        const QString script = employeeScript(&error);
        QVERIFY2(!script.isEmpty(), qPrintable(error));
        m_database = std::make_unique<testsupport::TempDatabase>(script, QStringLiteral("NONE"));
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        try {
            // The attachment is opened on the file TempDatabase has just made, so the validity
            // check above has to come first.
            m_attachment = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA")});
        } catch (const std::exception& failure) {
            QFAIL(failure.what());
        }
    }

    // QtTest calls readsWritesAndRunsTheSame() once for each row below. A new query may use only
    // :dept and ? as parameters, because rows() has values for no others.
    void readsWritesAndRunsTheSame_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain columns") << "select e.emp_no, e.first_name, e.last_name from employee e order by e.last_name";
        QTest::newRow("star") << "SELECT * FROM COUNTRY";
        QTest::newRow("qualified star and a column") << "select d.*, e.last_name from department d "
                                                         "join employee e on e.emp_no = d.mngr_no";
        QTest::newRow("inner join") << "select d.department, e.last_name from department d "
                                       "inner join employee e on e.emp_no = d.mngr_no";
        // The second condition has to stay in the ON clause. Moved to WHERE, it would drop the
        // employees for whom no department matches, which the left join keeps with NULLs.
        QTest::newRow("left join with two conditions")
            << "select e.last_name, d.department from employee e left join department d "
               "on d.dept_no = e.dept_no and d.mngr_no = e.emp_no";
        QTest::newRow("right outer join") << "select d.department, e.last_name from employee e "
                                             "right outer join department d on e.emp_no = d.mngr_no";
        QTest::newRow("full join") << "select c.country, e.emp_no from country c full join employee e "
                                      "on e.job_country = c.country";
        QTest::newRow("three tables, a compound key")
            << "select e.last_name, j.job_title, d.department from employee e "
               "inner join job j on j.job_code = e.job_code and j.job_grade = e.job_grade and j.job_country = e.job_country "
               "inner join department d on d.dept_no = e.dept_no where e.salary > 50000 order by 1";
        // The second condition is not an equality, so its sides matter: exchanging them without
        // turning >= into <= would select other rows.
        QTest::newRow("join on a comparison") << "select e.last_name, j.job_title from employee e join job j "
                                                 "on j.job_code = e.job_code and e.salary >= j.min_salary";
        // EMPLOYEE appears twice, so the two boxes can be told apart only by their aliases E and
        // M. The output name "boss" is given without AS.
        QTest::newRow("self join through a third table")
            << "select e.last_name, m.last_name boss from department d join employee e on e.dept_no = d.dept_no "
               "join employee m on m.emp_no = d.mngr_no";
        QTest::newRow("tables by comma") << "select c.country, j.job_code from country c, job j "
                                            "where j.job_country = c.country and c.currency = 'Dollar'";
        // The position in ORDER BY counts the select list: 3 is sum(e.salary), after e.dept_no and
        // count(*).
        QTest::newRow("aggregates of every kind")
            << "select e.dept_no, count(*), sum(e.salary), avg(e.salary) avg_salary, min(e.hire_date), max(e.salary) "
               "from employee e group by e.dept_no having count(*) > 2 order by 3 desc";
        QTest::newRow("count star alone") << "select count(*) from employee";
        QTest::newRow("count distinct") << "select count(distinct e.job_country) countries from employee e";
        // Here "group by 1" stands for s.cust_no and "order by 2" for the sum, so the order of the
        // select rows must survive the trip for both numbers to keep their meaning.
        QTest::newRow("having on both sides and group by position")
            << "select s.cust_no, sum(s.total_value) from sales s group by 1 "
               "having sum(s.total_value) > 10000 and count(*) >= 2 order by 2";
        // count(e.emp_no) skips NULLs, so a department without employees shows 0. Written back as
        // count(*) it would show 1, and an inner join would lose the department.
        QTest::newRow("group by over an outer join")
            << "select d.department, count(e.emp_no) staff from department d left join employee e "
               "on e.dept_no = d.dept_no group by d.department order by 2 desc, 1";
        QTest::newRow("aliases on expressions")
            << "select e.emp_no, e.salary * 1.1 as raised, e.first_name || ' ' || e.last_name name "
               "from employee e where e.salary * 1.1 > 100000";
        QTest::newRow("functions") << "select upper(e.last_name), extract(year from e.hire_date) hired, "
                                      "cast(e.salary as integer) whole, substring(e.first_name from 1 for 3) "
                                      "from employee e";
        QTest::newRow("case") << "select e.emp_no, case when e.salary > 100000 then 'high' else 'normal' end as band "
                                 "from employee e";
        QTest::newRow("in and not in") << "select e.emp_no from employee e "
                                          "where e.job_country in ('USA', 'Japan') and e.dept_no not in ('600', '621')";
        // The AND inside BETWEEN belongs to the range and must not be taken for one that joins two
        // conditions.
        QTest::newRow("between and not between")
            << "select e.emp_no, e.hire_date from employee e where e.hire_date between '1990-01-01' and '1992-12-31' "
               "or e.salary not between 30000 and 200000";
        // The backslashes are doubled for C++ only. The SQL reads 'A\_%' escape '\', where the
        // underscore stands for itself instead of for any one character.
        QTest::newRow("like with escape") << "select c.customer from customer c where c.customer like '%Inc%' "
                                             "or c.customer not like 'A\\_%' escape '\\'";
        QTest::newRow("containing and starting with")
            << "select p.proj_name from project p where p.proj_name containing 'video' "
               "or p.proj_name starting with 'DigiPizza'";
        QTest::newRow("is null and is not null") << "select c.cust_no from customer c "
                                                    "where c.on_hold is not null or c.state_province is null";
        // The NOT covers the whole group. Without the parentheses it would apply to the department
        // test alone and the salary test would select rows instead of excluding them.
        QTest::newRow("negated group") << "select e.emp_no from employee e "
                                          "where not (e.dept_no = '600' or e.salary < 40000)";
        // AND binds more tightly than OR, so the salary limit applies to department 621 only.
        // Grouping the two departments first would lose the employees of 600 who earn 60000 or
        // less.
        QTest::newRow("precedence of and over or")
            << "select e.emp_no from employee e where e.dept_no = '600' or e.dept_no = '621' and e.salary > 60000";
        // Firebird accepts != and ^= as other spellings of <>, so all three have to be read as the
        // same comparison.
        QTest::newRow("every comparison spelling")
            << "select e.emp_no from employee e where e.emp_no != 2 and e.emp_no >= 1 and e.emp_no <= 200 "
               "and e.dept_no <> '000' and e.emp_no ^= 3";
        QTest::newRow("quoted mixed-case names") << "select s.\"Emp No\", s.\"last name\" from \"Staff\" s "
                                                    "where s.\"last name\" starting with 'B' order by s.\"last name\"";
        // Unquoted names are folded to upper case, so these quoted names mean the same objects as
        // e.emp_no and employee written bare.
        QTest::newRow("quoted upper-case names") << "select \"E\".\"EMP_NO\" from \"EMPLOYEE\" \"E\"";
        QTest::newRow("parameters") << "select e.emp_no from employee e where e.dept_no = :dept and e.salary > ?";
        // A -- comment runs to the end of its line: the \n after the first one brings e.dept_no
        // back into the statement, and the last comment ends with the text itself.
        QTest::newRow("comments") << "select /* who */ e.last_name, -- which department\n e.dept_no "
                                     "from employee e /* all rows */ where e.emp_no < 20 -- the first ones";
        QTest::newRow("unqualified columns of one table")
            << "select emp_no, last_name from employee where emp_no < 10 order by last_name";
        QTest::newRow("distinct") << "select distinct e.job_country from employee e order by e.job_country desc";
        QTest::newRow("order by alias and position") << "select e.last_name ln, e.salary from employee e "
                                                        "order by ln, 2 desc";
        // The inner queries have aliases of their own, x and d, which name no box of the outer
        // diagram and have to stay inside the condition.
        QTest::newRow("sub-selects in conditions")
            << "select e.emp_no from employee e where e.salary > (select avg(x.salary) from employee x) "
               "and e.dept_no in (select d.dept_no from department d where d.budget > 100000)";
        QTest::newRow("procedure without inputs") << "select o.head_dept, o.department, o.mngr_name from org_chart o";
        QTest::newRow("other procedure without inputs") << "select * from all_langs";
        QTest::newRow("procedure with an argument joined to a table")
            << "select pr.proj_name from get_emp_proj(71) g join project pr on pr.proj_id = g.proj_id";
        QTest::newRow("procedure with a character argument") << "select b.tot_budget, b.max_budget from sub_tot_budget('100') b";
        QTest::newRow("names holding quotes") << "select * from \"\"\"\"\"\"";
        QTest::newRow("names holding quotes joined")
            << "select q.\"\"\"\"\"\", a.\"\"\"x\"\"\" from \"\"\"\"\"\" q join \"'a'\" a on a.id = q.id";
    }

    void readsWritesAndRunsTheSame()
    {
        QFETCH(QString, sql);
        // Declared before the models, because their providers refer to it, and used for both runs
        // below as well.
        fb::Transaction transaction(m_attachment);
        transaction.start();
        Diagram diagram;
        QueryModel model(diagram);
        model.provider = provider(transaction);
        const QString failure = loadFailure(model, sql);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // This text may differ from the one in the row in case, layout and spelling. What has to
        // agree with the original is the rows, and only later rereadings are compared letter by
        // letter.
        const QString generated = model.GenerateSQL();
        try {
            QCOMPARE(rows(transaction, generated), rows(transaction, sql));
        } catch (const std::exception& error) {
            // The generated text goes into the message, since an error from the server says little
            // without the statement it complains about.
            QFAIL(qPrintable(QString::fromUtf8(error.what()) + QStringLiteral("\n") + generated));
        }
        // What the builder wrote reads back to the same diagram and the same text.
        Diagram again;
        QueryModel reloaded(again);
        reloaded.provider = provider(transaction);
        QVERIFY(reloaded.LoadSQL(generated));
        // The structure is compared besides the text, because the box positions do not show in the
        // SQL.
        QCOMPARE(describe(reloaded), describe(model));
        QCOMPARE(reloaded.GenerateSQL(), generated);
    }

    // A criterion typed as the grid shows values in the locale finds the rows of the WHERE the
    // user meant, written by hand in SQL; a text the user's form does not read is refused, since
    // the server would read it another way.
    void typedCriteriaFindTheRowsMeant_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("dateMask");
        QTest::addColumn<QString>("left"); // of SALARY_HISTORY
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meant"); // empty: refused
        // The field types travel through the table as int and are turned back with FieldType(type)
        // in the test, so the enum needs no registration with Qt's meta-type system.
        const int whole = int(FieldType::SmallInt);
        const int exact = int(FieldType::Numeric);
        const int real = int(FieldType::Double);
        const int day = int(FieldType::Date);
        const int stamp = int(FieldType::Timestamp);
        const QString dayFirst = QStringLiteral("dd/mm/yyyy");
        const QString monthFirst = QStringLiteral("mm/dd/yyyy");
        const QString dotted = QStringLiteral("dd.mm.yyyy");
        // The rows of type Date compare the day only, while their expected WHERE compares the full
        // timestamp with midnight. The two agree for >= and <, the operators used with it below.
        // For > and <= they would not: 15:00 on 3 April is later than '1992-04-03', yet its date
        // is not.
        const QString date = QStringLiteral("CAST(CHANGE_DATE AS DATE)");
        // In German number form the full stop separates thousands, so the typed 1.000 means one
        // thousand. Sent on as typed, the server would read it as one.
        QTest::newRow("de_DE integer 1.000") << "de_DE" << dayFirst << "EMP_NO" << whole << "<=" << "1.000" << "EMP_NO <= 1000";
        QTest::newRow("de_DE integer 100") << "de_DE" << dayFirst << "EMP_NO" << whole << "<" << "100" << "EMP_NO < 100";
        QTest::newRow("de_DE numeric 100.000") << "de_DE" << dayFirst << "OLD_SALARY" << exact << ">=" << "100.000"
                                               << "OLD_SALARY >= 100000";
        QTest::newRow("de_DE numeric 1.500,25") << "de_DE" << dayFirst << "OLD_SALARY" << exact << ">" << "1.500,25"
                                                << "OLD_SALARY > 1500.25";
        QTest::newRow("de_DE double 7,5") << "de_DE" << dayFirst << "PERCENT_CHANGE" << real << ">=" << "7,5"
                                          << "PERCENT_CHANGE >= 7.5";
        // As a German number "1.5" is no valid grouping of thousands, and the server would read it
        // as one and a half, so a refusal is expected: the last column is empty.
        QTest::newRow("de_DE double 1.5") << "de_DE" << dayFirst << "PERCENT_CHANGE" << real << ">=" << "1.5" << "";
        QTest::newRow("de_DE numeric 1.5") << "de_DE" << dayFirst << "OLD_SALARY" << exact << ">=" << "1.5" << "";
        QTest::newRow("de_DE list 1.000") << "de_DE" << dayFirst << "EMP_NO" << whole << "IN" << "2, 4, 1.000"
                                          << "EMP_NO IN (2, 4, 1000)";
        // The comma is the decimal sign in German and also separates list items, so "5,10" could
        // be one number or two. The list row above puts a space after each comma and is accepted.
        QTest::newRow("de_DE list 1,5") << "de_DE" << dayFirst << "PERCENT_CHANGE" << real << "IN" << "5,10" << "";
        QTest::newRow("C numeric 100,000") << "C" << dayFirst << "OLD_SALARY" << exact << ">=" << "100,000"
                                           << "OLD_SALARY >= 100000";
        QTest::newRow("C double 7,5") << "C" << dayFirst << "PERCENT_CHANGE" << real << ">=" << "7,5" << "";
        // Text that is an expression is SQL already, so its 100.0 keeps the full stop as the
        // decimal sign whatever the locale.
        QTest::newRow("de_DE an expression stays SQL") << "de_DE" << dayFirst << "PERCENT_CHANGE" << real << ">="
                                                       << "EMP_NO / 100.0" << "PERCENT_CHANGE >= EMP_NO / 100.0";
        // The same typed '03/04/1992' is 3 April with this mask and 4 March with the month-first
        // mask in the next row.
        QTest::newRow("day first") << "de_DE" << dayFirst << date << day << ">=" << "'03/04/1992'"
                                   << "CHANGE_DATE >= '1992-04-03'";
        QTest::newRow("month first") << "C" << monthFirst << date << day << ">=" << "'03/04/1992'"
                                     << "CHANGE_DATE >= '1992-03-04'";
        QTest::newRow("full stops") << "de_DE" << dotted << date << day << "<" << "03.04.1992"
                                    << "CHANGE_DATE < '1992-04-03'";
        QTest::newRow("full stops: slashes refused") << "de_DE" << dotted << date << day << ">=" << "'03/04/1992'" << "";
        // Both parts follow the user's form: 13/04 is 13 April, and ",5" is half a second, which
        // SQL writes as ".5".
        QTest::newRow("timestamp day first, decimal comma") << "de_DE" << dayFirst << "CHANGE_DATE" << stamp << ">"
                                                            << "'13/04/1992 00:00:00,5'"
                                                            << "CHANGE_DATE > '1992-04-13 00:00:00.5'";
    }
    void typedCriteriaFindTheRowsMeant()
    {
        QFETCH(QString, locale);
        QFETCH(QString, dateMask);
        QFETCH(QString, left);
        QFETCH(int, type);
        QFETCH(QString, op);
        QFETCH(QString, typed);
        QFETCH(QString, meant);
        // A default-constructed QLocale is a copy of the current default, taken here before it is
        // replaced. The guard puts it back on every way out, including the return inside a failing
        // QVERIFY.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
        // The timestamp form is the date mask followed by the time, for instance "dd/mm/yyyy
        // hh:mm:ss".
        const model::DateTimeForm dates(dateMask, QStringLiteral("hh:mm:ss"), dateMask + QStringLiteral(" hh:mm:ss"));
        const bool list = op == QLatin1String("IN");
        const OperandReading read = readOperand(typed, FieldType(type), list, kito::NumberForm::current(), dates);
        // For a row without an expected WHERE the refusal is the whole test, and nothing is sent
        // to the server. If the text was accepted after all, the message shows how it was read.
        if (meant.isEmpty()) {
            QVERIFY2(!read.problem.isEmpty(), qPrintable(read.text));
            return;
        }
        QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
        const QString select = QStringLiteral("SELECT EMP_NO, CHANGE_DATE FROM SALARY_HISTORY WHERE ");
        // The operand of IN comes back as bare items, "2, 4, 1000", so the parentheses are added
        // here.
        const QString operand = list ? QLatin1Char('(') + read.text + QLatin1Char(')') : read.text;
        fb::Transaction transaction(m_attachment);
        transaction.start();
        const QStringList found = rows(transaction, select + left + QLatin1Char(' ') + op + QLatin1Char(' ') + operand);
        // Two empty results would compare as equal and prove nothing. An empty result is accepted
        // only if the opposite condition does find rows, so the table has data that the criterion
        // excludes.
        QVERIFY(!found.isEmpty() || !rows(transaction, select + QStringLiteral("NOT (") + meant + u')').isEmpty());
        QCOMPARE(found, rows(transaction, select + meant));
    }

    // A procedure's exact arguments go through the builder unchanged: a NUMERIC keeps every
    // digit (it does not pass through a double), and a double the server reads only as an
    // expression (a subnormal, a large exponent) is read back into its box, not refused.
    void procedureArgumentsKeepTheirExactValue_data()
    {
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<double>("number");
        // 922337203685477.5807 is the largest 64-bit integer with four decimals split off. Minus
        // zero equals zero under ==, so only the comparison of bits in the test can tell whether
        // the sign survived.
        QTest::newRow("int64 extremes, -0") << "922337203685477.5807" << -0.0;
        QTest::newRow("lowest, 1e300") << "-922337203685477.5808" << 1e300;
        // 2 to the power -1074 is the smallest positive double; any rounding on the way down would
        // turn it into zero.
        QTest::newRow("18 digits, smallest subnormal") << "99999999999999.9999" << std::ldexp(1.0, -1074);
        QTest::newRow("fraction, negative subnormal") << "-0.0001" << -3 * std::ldexp(1.0, -1060);
        QTest::newRow("zero, smallest normal") << "0.0000" << DBL_MIN;
        QTest::newRow("one, largest") << "1.0000" << DBL_MAX;
        QTest::newRow("tenth") << "0.1000" << 0.1;
    }

    void procedureArgumentsKeepTheirExactValue()
    {
        QFETCH(QString, numeric);
        QFETCH(double, number);
        const QString sql = QStringLiteral("select p.n_out, p.d_out from p_exact(%1, %2) p")
                                .arg(numeric, model::SqlDoubleLiteral(number));
        fb::Transaction transaction(m_attachment);
        transaction.start();
        QString failure;
        const QString generated = builderText(transaction, sql, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        fb::Statement statement(m_attachment);
        try {
            statement.prepare(transaction, generated);
            statement.execute(transaction);
            QVERIFY(statement.fetch());
        } catch (const std::exception& error) {
            QFAIL(qPrintable(QString::fromUtf8(error.what()) + QStringLiteral("\n") + generated));
        }
        // The value is compared as text, so the four decimals count: "0.0000" and "0" would
        // differ.
        QCOMPARE(statement.getNumeric(0)->toString(), numeric);
        // Comparing the bits instead of the values tells -0.0 from 0.0 and allows no rounding in
        // the last place.
        QVERIFY2(std::bit_cast<quint64>(*statement.getDouble(1)) == std::bit_cast<quint64>(number), qPrintable(generated));
        QVERIFY(rewritesItsOwnText(transaction, generated));
    }

    // A time keeps its ten-thousandths of a second through the diagram, though a time box
    // shows milliseconds; the extreme dates stay as written.
    void procedureTimeArgumentsKeepTheirFractions_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("date");
        // All times are written with four decimals, since the test compares these very texts with
        // what rows() reads back from the server.
        QTest::newRow("last instant") << "23:59:59.9999" << "9999-12-31 23:59:59.9999" << "9999-12-31";
        QTest::newRow("first instant") << "00:00:00.0001" << "0001-01-01 00:00:00.0001" << "0001-01-01";
        QTest::newRow("no fraction") << "12:30:00.0000" << "2026-02-28 00:00:00.0000" << "2024-02-29";
    }

    void procedureTimeArgumentsKeepTheirFractions()
    {
        QFETCH(QString, time);
        QFETCH(QString, stamp);
        QFETCH(QString, date);
        const QString sql =
            QStringLiteral("select p.t_out, p.ts_out, p.d_out from p_when('%1', '%2', '%3') p").arg(time, stamp, date);
        fb::Transaction transaction(m_attachment);
        transaction.start();
        QString failure;
        const QString generated = builderText(transaction, sql, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // P_WHEN suspends once, so exactly one row is expected, with its three inputs joined by
        // bars.
        QCOMPARE(rows(transaction, generated), QStringList{time + u'|' + stamp + u'|' + date});
        QVERIFY(rewritesItsOwnText(transaction, generated));
    }

    // The example's selectable procedures without input parameters are described and written
    // without parentheses, which Firebird 3 refuses.
    void proceduresWithoutInputsTakeNoParentheses()
    {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        for (const QString& name : {QStringLiteral("ORG_CHART"), QStringLiteral("ALL_LANGS")}) {
            std::optional<TableFields> fields;
            try {
                fields = readTableFields(m_attachment, transaction, name);
            } catch (const std::exception& error) {
                QFAIL(error.what());
            }
            QVERIFY(fields && fields->isProcedure && fields->parameters.isEmpty());
            Diagram diagram;
            QueryModel model(diagram);
            // The box comes straight from the catalogue description and not from parsed text, so
            // this test covers the writing alone.
            diagram.setAllChecked(diagram.AddTable(model::Identifier(name), *fields), 2);
            const QString generated = model.GenerateSQL();
            // Ending in the bare name means that nothing follows it, neither parentheses nor an
            // alias. Running the text afterwards shows that the server accepts it.
            QVERIFY2(generated.endsWith(QStringLiteral("FROM ") + name), qPrintable(generated));
            QVERIFY(!rows(transaction, generated).isEmpty());
        }
    }
};

// The guiless main creates a QCoreApplication only, so the test needs no display; a widget must
// not be created in this file.
QTEST_GUILESS_MAIN(TestSelectRoundTrip)
#include "tst_selectroundtrip.moc"
