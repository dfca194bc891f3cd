// One object's DDL for the DDL pages: a table under its comment line with its trigger, a
// procedure whole or body only, and kinds without DDL.
#include "sql/ObjectDDL.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"

#include <QtTest>

// Checks the DDL text extracted for single objects against a small throwaway database: the fixture
// script creates the objects, initTestCase attaches once, and the tests then only read through
// that shared attachment, so their order does not matter.
class ObjectDDLTest : public QObject {
    Q_OBJECT
private:
    // The trigger and procedure bodies contain semicolons, so ^ ends statements until both are
    // created.
    testsupport::TempDatabase m_database {QStringLiteral(
        "create table T (ID integer not null primary key, A varchar(10));\n"
        "set term ^;\n"
        "create trigger T_BI for T before insert as begin new.A = 'x'; end^\n"
        "create procedure P returns (R integer) as begin R = 42; suspend; end^\n"
        "set term ;^\ncommit;\n")};
    // Empty until initTestCase fills it; the tests dereference it unchecked, since Qt Test runs
    // none of them if initTestCase fails.
    std::optional<fb::Attachment> m_attachment;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_database.isValid(), qPrintable(m_database.errorText()));
        m_attachment = fb::Attachment::attach(m_database.path(), {QStringLiteral("user_name=SYSDBA")});
    }

    void tableStartsWithItsCommentLineAndHasItsTrigger()
    {
        const QString ddl = sql::ExtractObjectDDL(*m_attachment, QStringLiteral("T"), model::ObjectKind::Table, true);
        QVERIFY2(ddl.startsWith(QLatin1String("/* Table: T */\n")), qPrintable(ddl));
        QVERIFY2(ddl.contains(QLatin1String("CREATE TABLE")), qPrintable(ddl));
        QVERIFY2(ddl.contains(QLatin1String("T_BI")), qPrintable(ddl));
    }

    void procedureWholeOrBodyOnly()
    {
        const QString whole = sql::ExtractObjectDDL(*m_attachment, QStringLiteral("P"), model::ObjectKind::Procedure, false);
        const QString body = sql::ExtractObjectDDL(*m_attachment, QStringLiteral("P"), model::ObjectKind::Procedure, true);
        QVERIFY2(whole.contains(QLatin1String("PROCEDURE")), qPrintable(whole));
        QVERIFY2(body.contains(QLatin1String("R = 42")), qPrintable(body));
        // The search is case-sensitive and the fixture spells its keywords in lower case, so a
        // match could only be header text added by the extraction.
        QVERIFY2(!body.contains(QLatin1String("CREATE")) && !body.contains(QLatin1String("ALTER")), qPrintable(body));
    }

    void kindsWithoutDDLGiveNothing()
    {
        // T exists, but as a table: asking for it as a generator must not return the table's DDL.
        QVERIFY(sql::ExtractObjectDDL(*m_attachment, QStringLiteral("T"), model::ObjectKind::Generator, false).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ObjectDDLTest)
#include "tst_objectddl.moc"
