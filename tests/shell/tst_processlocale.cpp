// The program's application object started by a German user (LC_ALL=de_DE.UTF-8): what the user
// is shown follows the locale, while the embedded engine inside the process keeps writing
// numbers as text in the C form, which it and every other reader (isql-fb) read back.
#include "shell/ui/GuardedApplication.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

#include <QLocale>
#include <QtTest>

#include <clocale>

class ProcessLocaleTest : public QObject {
    Q_OBJECT
private:
    // The statement's single value as text; its error's message when it fails.
    static QString firstValue(const QString& path, const QString& sql)
    {
        try {
            fb::Attachment attachment = fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA"),
                                                                      QStringLiteral("lc_ctype=UTF8")});
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement statement(attachment);
            statement.prepare(transaction, sql);
            statement.execute();
            if (!statement.fetch())
                return QStringLiteral("(no row)");
            const QVariant value = statement.value(0);
            return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString();
        } catch (const fb::FbError& error) {
            return error.message();
        }
    }

private slots:
    void initTestCase()
    {
        // Making the application object took the environment's locale for the C library: a
        // machine without de_DE.UTF-8 would leave everything in C and prove nothing.
        QVERIFY2(QByteArray(std::setlocale(LC_CTYPE, nullptr)).startsWith("de_DE"),
                 "de_DE.UTF-8 is not available; tools/install-deps --test generates it");
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(QLocale().toString(2.75), QStringLiteral("2,75"));
    }

    // Each number the engine turns into text reads back as the number, in either dialect.
    void engineNumbersAsTextReadBack_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double as text") << 3 << "select cast(cast(0.5 as double precision) as varchar(40)) from rdb$database"
                                        << "0.5000000000000000";
        QTest::newRow("double as text, read back")
            << 3 << "select cast(cast(cast(0.5 as double precision) as varchar(40)) as double precision) from rdb$database"
            << "0.5";
        QTest::newRow("statement built from a double")
            << 3
            << "execute block returns (R double precision) as declare X double precision = 2.75; begin"
               " execute statement 'select cast(' || X || ' as double precision) from rdb$database' into :R;"
               " suspend; end"
            << "2.75";
        QTest::newRow("dialect 1 numeric(15,2) as text, read back")
            << 1 << "select cast(cast(cast(12.34 as numeric(15,2)) as varchar(40)) as numeric(15,2)) from rdb$database"
            << "12.34";
    }
    void engineNumbersAsTextReadBack()
    {
        QFETCH(int, dialect);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        testsupport::TempDatabase database({}, QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        QCOMPARE(firstValue(database.path(), sql), expected);
    }

    // A text the engine wrote into a table, committed, reads as the same number in isql-fb.
    void storedTextReadsBackInIsql()
    {
        testsupport::TempDatabase database(QStringLiteral("create table T (ID integer not null primary key, V varchar(40));"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"),
                                                                                 QStringLiteral("lc_ctype=UTF8")});
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement insert(attachment);
            insert.prepare(transaction, QStringLiteral("insert into T (ID, V) select 2, cast(cast(0.5 as double precision)"
                                                       " as varchar(40)) from rdb$database"));
            insert.execute();
            transaction.commit();
        }
        QString output;
        QString error;
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")} + testsupport::TempDatabase::isqlLogin(database.path()),
                                           QStringLiteral("set list on; select V, cast(V as double precision) as N from T;"),
                                           &output, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(output.simplified().contains(QStringLiteral("V 0.5000000000000000 N 0.5000000000000000")), qPrintable(output));
    }
};

int main(int argc, char* argv[])
{
    // The environment a German user starts the program in.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    shell::GuardedApplication application(argc, argv);
    ProcessLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processlocale.moc"
