// Target names and type tables of the converter: transliteration, the InterBase and dBase name
// rules, quoting, reserved words, file names, type display names and the length/scale rules.
#include "core/ConversionContext.h"
#include "core/ConvertNames.h"
#include "core/ConverterError.h"
#include "core/TypeTables.h"

#include <QtTest>

using namespace converter;

// Most tests here are table driven: Qt Test calls the slot ending in _data to fill the rows, then
// runs the slot of the plain name once for every row, where QFETCH reads the columns by name. A
// column name or type that differs between the two fails at run time, not at compile time. The
// functions under test are free functions, so the class holds no state.
class TestConvertNames : public QObject {
    Q_OBJECT

private slots:
    void transliterate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("punctuation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pike") << QStringLiteral("Щука") << false << QStringLiteral("Schuka");
        QTest::newRow("hedgehog") << QStringLiteral("Ёж") << false << QStringLiteral("Yozh");
        // Without punctuation replacement the hard sign becomes a double quote, and blanks and
        // parentheses stay.
        QTest::newRow("hard sign kept") << QStringLiteral("объём (т)") << false << QStringLiteral("ob\"yom (t)");
        // Replacement also covers the characters that transliteration itself produced. The quote
        // from the hard sign, the blank and both parentheses each become an underscore, so the
        // text turns into ob_yom__t_ with two underscores in a row; runs are not merged.
        QTest::newRow("volume replaced") << QStringLiteral("объём (т)") << true << QStringLiteral("ob_yom__t_");
        QTest::newRow("soft sign") << QStringLiteral("Соль") << false << QStringLiteral("Sol'");
        QTest::newRow("latin untouched") << QStringLiteral("a-b.c,d") << false << QStringLiteral("a-b.c,d");
        QTest::newRow("punctuation") << QStringLiteral("a-b.c,d'e\"f") << true << QStringLiteral("a_b_c_d_e_f");
        // Letters outside the Cyrillic alphabet are neither transliterated nor treated as
        // punctuation, even with replacement on. The dialect 1 rule has to deal with them itself,
        // as interBaseNames shows.
        QTest::newRow("other letters stay") << QStringLiteral("Größe") << true << QStringLiteral("Größe");
        // A capital that turns into several Latin letters keeps only the first one large: Щ gives
        // Sch, not SCH. Rules that need upper case have to convert afterwards.
        QTest::newRow("every capital") << QStringLiteral("ЦЧШЩЮЯЖХ") << false << QStringLiteral("TsChShSchYuYaZhH");
    }
    void transliterate()
    {
        QFETCH(QString, text);
        QFETCH(bool, punctuation);
        QFETCH(QString, expected);
        QCOMPARE(Transliterate(text, punctuation), expected);
    }

    void reservedWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reserved");
        // The lower-case and mixed-case rows show that the lookup ignores case.
        QTest::newRow("old list") << QStringLiteral("order") << true;
        QTest::newRow("old list odd") << QStringLiteral("RDB$DB_KEY") << true;
        QTest::newRow("old only") << QStringLiteral("AUTODDL") << true;
        QTest::newRow("firebird time") << QStringLiteral("TIME") << true;
        QTest::newRow("firebird rows") << QStringLiteral("rows") << true;
        QTest::newRow("firebird boolean") << QStringLiteral("Boolean") << true;
        QTest::newRow("plain") << QStringLiteral("CUSTOMER") << false;
        // The quotes belong to the string passed in, and no reserved word contains them, so a
        // quoted word is not reserved.
        QTest::newRow("quoted") << QStringLiteral("\"ORDER\"") << false;
    }
    void reservedWords()
    {
        QFETCH(QString, name);
        QFETCH(bool, reserved);
        QCOMPARE(IsReservedWord(name), reserved);
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        // Digits, the underscore and the dollar sign need no quotes as long as a capital Latin
        // letter comes first; the rows with one of them in front show the other side of the rule.
        QTest::newRow("plain") << QStringLiteral("NAME_1$") << QStringLiteral("NAME_1$");
        // An empty name stays empty and does not become a pair of quotes.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("mixed case") << QStringLiteral("Order") << QStringLiteral("\"Order\"");
        // A name is data: quotes it holds are quoted with it, never taken as SQL.
        QTest::newRow("quotes of its own") << QStringLiteral("\"a b\"") << QStringLiteral("\"\"\"a b\"\"\"");
        QTest::newRow("quoted plain name") << QStringLiteral("\"KEEP_ME\"") << QStringLiteral("\"\"\"KEEP_ME\"\"\"");
        // The text starts and ends with a quote but is still one name. Its four quotes are doubled
        // and one pair is put around the whole, so the comma and the word integer stay inside the
        // identifier and cannot become part of a column list.
        QTest::newRow("column list") << QStringLiteral("\"A\" integer, \"B\"")
                                     << QStringLiteral("\"\"\"A\"\" integer, \"\"B\"\"\"");
        QTest::newRow("comment marks") << QStringLiteral("a*/--b") << QStringLiteral("\"a*/--b\"");
        QTest::newRow("line break") << QStringLiteral("A\nB") << QStringLiteral("\"A\nB\"");
        QTest::newRow("inner quote") << QStringLiteral("A\"B") << QStringLiteral("\"A\"\"B\"");
        QTest::newRow("digit first") << QStringLiteral("1ABC") << QStringLiteral("\"1ABC\"");
        QTest::newRow("dollar first") << QStringLiteral("$ABC") << QStringLiteral("\"$ABC\"");
        QTest::newRow("underscore first") << QStringLiteral("_ABC") << QStringLiteral("\"_ABC\"");
        QTest::newRow("cyrillic") << QStringLiteral("ЦЕНА") << QStringLiteral("\"ЦЕНА\"");
        // The single quote is doubled and then enclosed, which makes four.
        QTest::newRow("lone quote") << QStringLiteral("\"") << QStringLiteral("\"\"\"\"");
    }
    void quoting()
    {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        // The options stand for dialect 3, where quoted identifiers exist. Reserved words play no
        // part at this level; MakeIBName deals with them.
        QCOMPARE(model::Identifier(name).sql(IBNameOptions(3)), quoted);
        // What quoting added, reading the text back as typed takes away again.
        if (quoted != name)
            QCOMPARE(NameFromSqlText(quoted), name);
    }

    void unquoteLeavesPlainNames()
    {
        QCOMPARE(NameFromSqlText(QStringLiteral("ABC")), QStringLiteral("ABC"));
        // An opening quote without a closing one is not a quoted name, so the text comes back
        // whole. In the next case the outer pair is removed and the doubled inner quote becomes
        // one.
        QCOMPARE(NameFromSqlText(QStringLiteral("\"ABC")), QStringLiteral("\"ABC"));
        QCOMPARE(NameFromSqlText(QStringLiteral("\"a\"\"b\"")), QStringLiteral("a\"b"));
    }

    void interBaseNames_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Under dialect 1 a name has to do without quotes. It is transliterated, punctuation and
        // blanks become underscores, and the result is put in upper case.
        QTest::newRow("d1 cyrillic") << 1 << QStringLiteral("Цена товара") << QStringLiteral("TSENA_TOVARA");
        // The reserved word check works on the finished name: date becomes DATE, which is
        // reserved, and gets a 1.
        QTest::newRow("d1 reserved") << 1 << QStringLiteral("date") << QStringLiteral("DATE1");
        // What transliteration leaves alone is replaced as well. The two German letters, the blank
        // and the number sign each give one underscore, so GR__E__1 keeps the length of the source
        // name.
        QTest::newRow("d1 other letters") << 1 << QStringLiteral("Größe №1") << QStringLiteral("GR__E__1");
        QTest::newRow("d1 hard sign") << 1 << QStringLiteral("подъезд") << QStringLiteral("POD_EZD");
        // Order is not numbered although IsReservedWord ignores case: its lower-case letters bring
        // quotes, and quoted it cannot be taken for the keyword. ORDER in the next row would stand
        // unquoted, so it becomes ORDER1.
        QTest::newRow("d3 mixed case") << 3 << QStringLiteral("Order") << QStringLiteral("\"Order\"");
        QTest::newRow("d3 reserved") << 3 << QStringLiteral("ORDER") << QStringLiteral("ORDER1");
        QTest::newRow("d3 firebird word") << 3 << QStringLiteral("TIME") << QStringLiteral("TIME1");
        QTest::newRow("d3 digit") << 3 << QStringLiteral("1ABC") << QStringLiteral("\"1ABC\"");
        QTest::newRow("d3 cyrillic stays") << 3 << QStringLiteral("Цена товара") << QStringLiteral("\"Цена товара\"");
        QTest::newRow("d3 plain") << 3 << QStringLiteral("CUSTOMER") << QStringLiteral("CUSTOMER");
    }
    void interBaseNames()
    {
        QFETCH(int, dialect);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(ShownName(DatabaseKind::InterBase, ConversionContext{.dialect = dialect}, MakeIBName(dialect, name)),
                 expected);
    }

    // The name boxes show a name as it stands in SQL: a well-formed quoted name typed there stands
    // for its inner text (a reserved word the user quoted stays quoted), anything else is the name
    // itself, quoted whole where it needs it.
    void typedNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as shown") << QStringLiteral("\"Order\"") << QStringLiteral("\"Order\"");
        QTest::newRow("bare mixed case") << QStringLiteral("Order") << QStringLiteral("\"Order\"");
        QTest::newRow("doubled inner quote") << QStringLiteral("\"a\"\"b\"") << QStringLiteral("\"a\"\"b\"");
        // The inner quotes are not doubled, so this is not a well-formed quoted name in spite of
        // its first and last character. The whole text is taken as the name and quoted again, as
        // in the quoting test.
        QTest::newRow("column list") << QStringLiteral("\"A\" integer, \"B\"")
                                     << QStringLiteral("\"\"\"A\"\" integer, \"\"B\"\"\"");
        // The user's own quotes decide how a reserved word is treated: with them ORDER stays as it
        // is, without them it becomes ORDER1.
        QTest::newRow("quoted reserved word") << QStringLiteral("\"ORDER\"") << QStringLiteral("\"ORDER\"");
        QTest::newRow("bare reserved word") << QStringLiteral("ORDER") << QStringLiteral("ORDER1");
        // Quotes that the name does not need are not kept, as only its inner text is stored; the
        // reserved word above is the exception.
        QTest::newRow("quoted plain name") << QStringLiteral("\"CUSTOMER\"") << QStringLiteral("CUSTOMER");
        QTest::newRow("plain") << QStringLiteral("CUSTOMER") << QStringLiteral("CUSTOMER");
    }
    void typedNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The dialect is left at the context's default, under which mixed-case names are quoted
        // and not converted to upper case.
        const ConversionContext context;
        QCOMPARE(ShownName(DatabaseKind::InterBase, context, ApplyUserName(DatabaseKind::InterBase, context, typed)),
                 expected);
    }

    void nameLength()
    {
        const QString fifteen = QStringLiteral("ЩУКАЩУКАЩУКАЩУК");
        QCOMPARE(fifteen.size(), 15);
        // The limit is 31 bytes of UTF-8, not characters. Fifteen Cyrillic letters take 30 bytes
        // and fit, sixteen take 32 and do not, although both are far below 31 characters.
        QVERIFY(IBNameFits(MakeIBName(3, fifteen)));
        QVERIFY(!IBNameFits(MakeIBName(3, fifteen + QStringLiteral("А"))));
        QVERIFY(IBNameFits(model::Identifier(QString(31, u'A'))));
        QVERIFY(!IBNameFits(model::Identifier(QString(32, u'A'))));
        // In lower case this name needs quotes and would be 33 characters long in SQL. It still
        // fits, because the quotes are not counted.
        QVERIFY(IBNameFits(model::Identifier(QString(31, u'a'))));
    }

    void dbfNames_data()
    {
        QTest::addColumn<bool>("keepLong");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Without keepLong a name is cut to ten characters, the length of a dBase field name.
        QTest::newRow("cut") << false << QStringLiteral("CUSTOMER_ADDRESS") << QStringLiteral("CUSTOMER_A");
        QTest::newRow("kept") << true << QStringLiteral("CUSTOMER_ADDRESS") << QStringLiteral("CUSTOMER_ADDRESS");
        // The cut comes after transliteration: TSENA_TOVARA has twelve characters and loses the
        // last two. Cutting the Cyrillic text first could still leave more than ten, since one
        // letter may turn into several.
        QTest::newRow("cyrillic") << false << QStringLiteral("Цена товара") << QStringLiteral("TSENA_TOVA");
        // keepLong lifts only the length limit; upper case and the underscore for a blank still
        // apply.
        QTest::newRow("blank") << true << QStringLiteral("a b") << QStringLiteral("A_B");
    }
    void dbfNames()
    {
        QFETCH(bool, keepLong);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(MakeDBFName(keepLong, name), expected);
        // The Access rule returns names unchanged, so every row doubles as a check for it.
        QCOMPARE(MakeAccessName(name), name);
    }

    void nameBeforeDot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows path") << QStringLiteral("C:\\DATA\\CLIENTS.DBF") << QStringLiteral("C:\\DATA\\CLIENTS");
        QTest::newRow("no dot") << QStringLiteral("CLIENTS") << QStringLiteral("CLIENTS");
        // Only a dot in the last part of the path counts. In the next row the sole dot belongs to
        // a folder, and cutting there would lose the file name, so the path stays whole.
        QTest::newRow("dotted folder") << QStringLiteral("/home/u/my.data/clients.dbf") << QStringLiteral("/home/u/my.data/clients");
        QTest::newRow("dotted folder, no extension") << QStringLiteral("/my.data/clients") << QStringLiteral("/my.data/clients");
        // The last dot decides, so earlier dots remain part of the name.
        QTest::newRow("two dots") << QStringLiteral("/d/a.b.dbf") << QStringLiteral("/d/a.b");
        // A dot at the start of the file name does not begin an extension. Cutting there would
        // leave an empty name.
        QTest::newRow("hidden file") << QStringLiteral("/d/.dbf") << QStringLiteral("/d/.dbf");
    }
    void nameBeforeDot()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(NameBeforeDot(path), expected);
    }

    void typeNames()
    {
        // DAO and ADO number their types differently, so a code means something only together with
        // the function it is passed to. dBase types are identified by a letter.
        QCOMPARE(DAOTypeName(1), QStringLiteral("Boolean"));
        QCOMPARE(DAOTypeName(11), QStringLiteral("Long binary"));
        QCOMPARE(DAOTypeName(23), QStringLiteral("TimeStamp"));
        QCOMPARE(ADOTypeName(0), QStringLiteral("Empty"));
        QCOMPARE(ADOTypeName(135), QStringLiteral("Date and Time"));
        QCOMPARE(ADOTypeName(72), QStringLiteral("GUID"));
        QCOMPARE(DBFTypeName(u'L'), QStringLiteral("BOOLEAN"));
        QCOMPARE(DBFTypeName(u'B'), QStringLiteral("BLOB"));
    }

    void typeNameFailures_data()
    {
        // This column picks the function: 0 for DAO, 1 for ADO, and 2 for dBase, where the code is
        // turned back into a character. The messages follow suit, with a number in parentheses for
        // the first two and the letter itself for dBase.
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("dao gap") << 0 << 13 << QStringLiteral("Undefined access data type (13)");
        QTest::newRow("ado gap") << 1 << 9 << QStringLiteral("Undefined access data type (9)");
        QTest::newRow("dbf letter") << 2 << int('X') << QStringLiteral("Undefined data type X");
        // dBase type letters are case-sensitive, and the message repeats the letter as given.
        QTest::newRow("dbf lower case") << 2 << int('c') << QStringLiteral("Undefined data type c");
    }
    void typeNameFailures()
    {
        QFETCH(int, table);
        QFETCH(int, code);
        QFETCH(QString, message);
        try {
            if (table == 0)
                DAOTypeName(code);
            else if (table == 1)
                ADOTypeName(code);
            else
                DBFTypeName(QChar(code));
            // Reached only if the call returned normally. Without this line an unknown code that
            // is silently accepted would pass the test.
            QFAIL("no error");
        } catch (const ConverterError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void lengthAndScale()
    {
        const QList<int> withLength = {9, 10, 17, 18, 19, 20};
        // The loop also covers codes that have no type. For those both functions answer false and
        // do not throw, unlike the functions that give the type names. A scale is reported for 19
        // and 20 only, and these have a length too.
        for (int code = 0; code < 30; ++code) {
            QCOMPARE(AccessHasLength(code), withLength.contains(code));
            QCOMPARE(AccessHasScale(code), code == 19 || code == 20);
        }
        for (int code : {14, 16, 37, 40})
            QVERIFY(IBHasLength(code, 0));
        // For InterBase the type code alone is not enough. Code 8 has no length with 0 as the
        // second argument but has one with -2, and 27 behaves the same way, while 7 has none even
        // with -2.
        QVERIFY(!IBHasLength(8, 0));
        QVERIFY(IBHasLength(8, -2));
        QVERIFY(IBHasLength(27, -2));
        QVERIFY(!IBHasLength(7, -2));
        QVERIFY(!IBHasLength(261, 0));
        // Length and scale are separate questions: 14 has a length but no scale, and 16 has both
        // even with 0 as the second argument.
        QVERIFY(IBHasScale(16, 0));
        QVERIFY(!IBHasScale(14, 0));
        QVERIFY(!IBHasScale(27, 0));
        QVERIFY(IBHasScale(8, -2));
    }

    void interBaseTypeList()
    {
        // The stale entry has to disappear: the function replaces the list, and the count of 12
        // would be off if it appended.
        QList<IBTypeEntry> list = {{QStringLiteral("stale"), 99}};
        FillIBTypeList(list, 3);
        QCOMPARE(list.size(), 12);
        QCOMPARE(list.first(), (IBTypeEntry{QStringLiteral("SMALLINT"), 7}));
        // Firebird 3's 64-bit integer is offered by its name.
        QCOMPARE(list.at(2), (IBTypeEntry{QStringLiteral("BIGINT"), 16}));
        QCOMPARE(list.at(4), (IBTypeEntry{QStringLiteral("DOUBLE PRECISION"), 27}));
        // NUMERIC is listed with code 0, so code that reads an entry cannot take every number in
        // the list as the type code of a stored column.
        QCOMPARE(list.at(5), (IBTypeEntry{QStringLiteral("NUMERIC"), 0}));
        QCOMPARE(list.last(), (IBTypeEntry{QStringLiteral("BLOB"), 261}));
    }
};

QTEST_GUILESS_MAIN(TestConvertNames)
#include "tst_convertnames.moc"
