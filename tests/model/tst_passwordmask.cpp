// Passwords never reach a log or a shown statement: every literal after PASSWORD is masked,
// however the statement writes it, and nothing else of the text changes.
#include "model/PasswordMask.h"

#include <QtTest>

// Qt Test runs each slot once per row of the _data slot that shares its name. The masking rows and
// the rows that must stay unchanged pull in opposite directions, so a change to the matching has
// to satisfy both sets.
class PasswordMaskTest : public QObject {
    Q_OBJECT
private slots:
    // Expected texts are whole statements, so a row also fails when something beside the password
    // changes. The mask is five asterisks whatever the password's length, so it doesn't give the
    // length away.
    void passwordLiteralsAreMasked_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("masked");
        // A doubled apostrophe belongs to the literal. Ending at the first one would leave cret
        // readable.
        QTest::newRow("plain") << "CREATE USER JOE PASSWORD 'se''cret' FIRSTNAME 'J'"
                               << "CREATE USER JOE PASSWORD '*****' FIRSTNAME 'J'";
        QTest::newRow("lower case") << "alter user x set password 'abc'" << "alter user x set password '*****'";
        // Inside a literal the quotes are doubled, so the mask takes doubled quotes too and the
        // outer literal stays balanced.
        QTest::newRow("nested in a statement literal") << "execute statement 'CREATE USER y PASSWORD ''secret1'''"
                                                       << "execute statement 'CREATE USER y PASSWORD ''*****'''";
        QTest::newRow("block comment between") << "CREATE USER y PASSWORD /* c */ 'secret1'"
                                               << "CREATE USER y PASSWORD /* c */ '*****'";
        QTest::newRow("line comment between") << "CREATE USER y PASSWORD -- why\r\n 'secret1'"
                                              << "CREATE USER y PASSWORD -- why\r\n '*****'";
        // The prefix and both delimiters go with the password: q'{secret1}' becomes a plain
        // '*****'.
        QTest::newRow("q literal") << "CREATE USER y PASSWORD q'{secret1}'" << "CREATE USER y PASSWORD '*****'";
        // This literal ends at !' and not at the apostrophe in it's, and the later 'b' is kept.
        QTest::newRow("q literal holding an apostrophe") << "ALTER USER y PASSWORD Q'!it's!' TAGS (a = 'b')"
                                                         << "ALTER USER y PASSWORD '*****' TAGS (a = 'b')";
        QTest::newRow("character set introducer") << "ALTER USER y PASSWORD _UTF8 'secret1'"
                                                  << "ALTER USER y PASSWORD _UTF8 '*****'";
        // Apostrophes are not doubled within a q literal, so here the nested mask has single
        // quotes.
        QTest::newRow("statement in a q literal") << "EXECUTE STATEMENT q'{CREATE USER y PASSWORD 'secret1'}'"
                                                  << "EXECUTE STATEMENT q'{CREATE USER y PASSWORD '*****'}'";
        QTest::newRow("q literal in a statement literal") << "execute statement 'alter user y password q''[s]'''"
                                                          << "execute statement 'alter user y password ''*****'''";
        // Quotes double at each level. The seven at the end are four closing the password, two the
        // inner statement and one the outer.
        QTest::newRow("two levels of nesting")
            << "execute statement 'execute statement ''create user y password ''''secret1'''''''"
            << "execute statement 'execute statement ''create user y password ''''*****'''''''";
        QTest::newRow("connect") << "CONNECT 'db.fdb' USER 'SYSDBA' PASSWORD 'masterkey';"
                                 << "CONNECT 'db.fdb' USER 'SYSDBA' PASSWORD '*****';";
        QTest::newRow("commented-out statement") << "SELECT 1 FROM T; -- CREATE USER y PASSWORD 'old'\nSELECT 2 FROM T"
                                                 << "SELECT 1 FROM T; -- CREATE USER y PASSWORD '*****'\nSELECT 2 FROM T";
        QTest::newRow("in a block comment") << "/* alter user y password 'old' */" << "/* alter user y password '*****' */";
        // With no closing quote the literal runs to the end of the text, and the result gains one.
        QTest::newRow("unterminated") << "CREATE USER y PASSWORD 'secret1" << "CREATE USER y PASSWORD '*****'";
        QTest::newRow("non-ASCII around") << "CREATE USER Ёж PASSWORD 'пароль😀' FIRSTNAME 'Ёж'"
                                          << "CREATE USER Ёж PASSWORD '*****' FIRSTNAME 'Ёж'";
        // The zero is joined on as a QChar because a C string literal would end there. The text
        // behind it must still be scanned.
        QTest::newRow("after a code 0") << QString("x") + QChar(0) + " ALTER USER y PASSWORD 'z'"
                                        << QString("x") + QChar(0) + " ALTER USER y PASSWORD '*****'";
        QTest::newRow("several statements") << "CREATE USER a PASSWORD 'p1';\nCREATE USER b PASSWORD 'p2';"
                                            << "CREATE USER a PASSWORD '*****';\nCREATE USER b PASSWORD '*****';";
    }
    void passwordLiteralsAreMasked()
    {
        QFETCH(QString, sql);
        QFETCH(QString, masked);
        QCOMPARE(model::MaskPasswords(sql), masked);
    }

    // A text stored masked is known again before it would set '*****' as a password.
    void maskedPasswordsAreKnown_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("masked");
        QTest::newRow("masked") << "ALTER USER Y PASSWORD '*****'" << true;
        QTest::newRow("masked, nested") << "execute statement 'ALTER USER Y PASSWORD ''*****'''" << true;
        QTest::newRow("real password") << "ALTER USER Y PASSWORD 'secret1'" << false;
        // The mask counts only as the literal of a PASSWORD clause, not as any string of five
        // asterisks.
        QTest::newRow("mask elsewhere") << "SELECT '*****' FROM RDB$DATABASE" << false;
    }
    void maskedPasswordsAreKnown()
    {
        QFETCH(QString, sql);
        QFETCH(bool, masked);
        QCOMPARE(model::HoldsMaskedPassword(sql), masked);
    }

    void otherTextStaysAsWritten_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("column named password") << "SELECT password, name FROM t WHERE name = 'bob'";
        // An equals sign between the word and the literal makes it a column assignment, whose
        // value must survive.
        QTest::newRow("assignment to a column") << "UPDATE t SET password = 'x' WHERE id = 1";
        // The apostrophe after the word closes a literal here. Taking it for an opening one would
        // mask the rest of the statement.
        QTest::newRow("the word in a literal") << "SELECT 'PASSWORD' FROM RDB$DATABASE";
        QTest::newRow("no password at all") << "SELECT 'it''s', q'{a'b}', \"Q\" FROM T /* x */ -- y";
        QTest::newRow("empty") << "";
    }
    void otherTextStaysAsWritten()
    {
        QFETCH(QString, sql);
        QCOMPARE(model::MaskPasswords(sql), sql);
    }
};

QTEST_GUILESS_MAIN(PasswordMaskTest)
#include "tst_passwordmask.moc"
