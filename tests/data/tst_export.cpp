// The export writers on an in-memory dataset: captions, user and display formats with the
// locale passed in, which fields go out, the four formats against golden files, CSV quoting,
// the text table's widths, the stop path of each format, failed writes, code pages and
// insertion into an existing file.
#include "ExportFixture.h"
#include "data/ExportError.h"
#include "data/ExportPatterns.h"
#include "data/THexIniFile.h"
#include "data/CompactRow.h"
#include "data/ExportFiles.h"
#include "data/ExportRows.h"
#include "data/ImportPreviewLayout.h"
#include "data/TVDBFExport.h"
#include "data/TVExportStream.h"
#include "data/TVHTMLExport.h"
#include "fb/SqlDate.h"
#include "support/ProtectedFile.h"
#include "support/FullDisk.h"
#include "support/FatFileSystem.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <QScopeGuard>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using data::TASCIIExportType;
using data::TVASCIIExport;
using namespace exportfixture;

namespace {

// One export into a temporary file, by default of the customers fixture in fixed formats.
struct Run {
    // The folder and everything in it are removed when the Run is destroyed, so bytes() and
    // lines() only have something to read while the Run lives. A test that exports twice with one
    // Run writes to the same path and finds its earlier output there.
    QTemporaryDir dir;
    QString path;
    QStringList events;
    // Filled only when the constructor was given no source. A test that brings its own dataset
    // leaves this null and must keep that dataset alive itself; a test that reaches into
    // run.dataset has to rely on the default source.
    std::unique_ptr<kito::TkitoMemoryDataSet> dataset;

    // Prepares the writer so that a test only has to change what it is about and then call
    // Execute. The writer is configured but not stored, while its two handlers keep a pointer to
    // this Run. The Run must therefore stay where it was built and outlive the last Execute, or
    // the handlers would write into a dead events list.
    explicit Run(TVASCIIExport& writer, TASCIIExportType type = TASCIIExportType::etTxt,
                 kito::TkitoDataSet* source = nullptr)
    {
        path = dir.filePath(QStringLiteral("out.txt"));
        writer.SetFileName(path);
        writer.SetExportType(type);
        useFixedFormats(writer);
        if (!source) {
            dataset = customers();
            source = dataset.get();
        }
        writer.SetDataset(source);
        // Both outcomes go into one list, so a comparison with a single entry proves two things at
        // once: the expected event came exactly once, and the other one did not come at all.
        writer.OnEndExport = [this] { events << QStringLiteral("end"); };
        writer.OnStopExport = [this] { events << QStringLiteral("stop"); };
    }
    QByteArray bytes() const { return readAll(path); }
    QStringList lines() const
    {
        // A file that ends in a line break leaves one empty piece after the split, and just that
        // piece is dropped. A text table that closes with an empty line keeps it: "a", break,
        // break splits into "a", "", "" and gives "a", "". The bytes are read as UTF-8, so a test
        // of another code page has to compare bytes() instead.
        QStringList result = QString::fromUtf8(bytes()).split(QStringLiteral("\r\n"));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }
};

QString fieldText(TVASCIIExport& writer, kito::TkitoDataSet& dataset, const QString& field)
{
    // Formats one field of the dataset's current record without running an export. The caller must
    // have moved the dataset to a record first, and the field must exist, because the result of
    // FindField is dereferenced at once.
    QString text;
    writer.FormatFieldText(*dataset.FindField(field), text);
    return text;
}

QString typeName(TASCIIExportType type)
{
    // These names are the row tags of goldenFiles and also the suffixes of its golden files, so
    // etSYLK is compared with "customers.slk". Changing a name here means renaming the golden file
    // as well.
    switch (type) {
    case TASCIIExportType::etTxt: return QStringLiteral("txt");
    case TASCIIExportType::etCSV: return QStringLiteral("csv");
    case TASCIIExportType::etDIF: return QStringLiteral("dif");
    case TASCIIExportType::etSYLK: return QStringLiteral("slk");
    }
    return {};
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace, and ahead of the test class whose columns carry the type.
Q_DECLARE_METATYPE(TASCIIExportType)

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    // The caption lines are applied in one pass, in list order, each to the caption as the lines
    // before left it. NAME becomes Customer and then Client; with the two lines swapped,
    // "Customer=Client" meets NAME and does nothing, and the second line then ends at Customer.
    // Case and the blanks around the equals sign do not matter, and a line without an equals sign
    // is skipped.
    void captionChains_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << "NAME";
        QTest::newRow("renamed") << QStringList{"name = Customer"} << "Customer";
        QTest::newRow("chain") << QStringList{"NAME=Customer", "Customer=Client"} << "Client";
        QTest::newRow("chain in the wrong order") << QStringList{"Customer=Client", "NAME=Customer"} << "Customer";
        QTest::newRow("line without equals") << QStringList{"NAME Customer"} << "NAME";
        QTest::newRow("by label") << QStringList{"Full name=Who"} << "Who";
    }
    void captionChains()
    {
        QFETCH(QStringList, captions);
        QFETCH(QString, expected);
        TVASCIIExport writer;
        Run run(writer);
        // A caption line can match a field's label as well as its name. The label has to be in
        // place before Execute, and only this row sets one, so that the other rows start from the
        // bare field name.
        if (QTest::currentDataTag() == QByteArray("by label"))
            writer.SetFieldLabel(QStringLiteral("NAME"), QStringLiteral("Full name"));
        writer.Captions() = captions;
        QVERIFY(writer.Execute());
        // Captions are counted from 0 in the order of the exported fields. With the default choice
        // ID is 0 and NAME is 1.
        QCOMPARE(writer.Caption(1), expected);
    }

    void userFormats_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("userFormats");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("float") << us << false << QStringList{"PRICE = 0.000"} << "PRICE" << "12.500";
        QTest::newRow("float, German") << german << false << QStringList{"PRICE = 0.000"} << "PRICE" << "12,500";
        QTest::newRow("string untouched") << us << false << QStringList{"NAME = 0.000"} << "NAME" << "Smith; \"Jo\"";
        // The lines are searched from the top and the first one for the field decides, whatever
        // its case. X=0 belongs to no field asked for, price=0.0 is taken and gives 12.5, and
        // PRICE=0.00, which would give 12.50, is not reached.
        QTest::newRow("first matching line") << us << false << QStringList{"X=0", "price=0.0", "PRICE=0.00"} << "PRICE" << "12.5";
        QTest::newRow("line without equals") << us << false << QStringList{"PRICE 0.000"} << "PRICE" << "12.50";
        // The pattern's comma and point are placeholders for the locale's own marks. 1234.5678 is
        // rounded to three decimals and grouped, giving 1,234.568 here; the same placeholders
        // produce 12,500 from 0.000 in the German row.
        QTest::newRow("exact number") << us << false << QStringList{"AMOUNT=#,##0.000"} << "AMOUNT" << "1,234.568";
        QTest::newRow("integer") << us << false << QStringList{"ID=000"} << "ID" << "001";
        QTest::newRow("date") << german << false << QStringList{"BORN=dd/mm/yy"} << "BORN" << "14.12.26";
        // A number pattern turns a boolean into 1, where the row without a pattern writes the word
        // True. A string field, by contrast, ignores a number pattern altogether.
        QTest::newRow("boolean as number") << us << false << QStringList{"FLAG=0"} << "FLAG" << "1";
        QTest::newRow("no format: integer") << german << false << QStringList{} << "ID" << "1";
        QTest::newRow("no format: big integer") << us << false << QStringList{} << "BIG" << "4611686018427387904";
        // An exact number without a user pattern keeps the four decimals of its own scale,
        // although the display style still groups it and uses the locale's marks. A plain float
        // such as PRICE gets the two decimals of the default float format instead, 12.50.
        QTest::newRow("no format: exact, in its scale") << german << false << QStringList{} << "AMOUNT" << "1.234,5678";
        QTest::newRow("no format: boolean") << us << false << QStringList{} << "FLAG" << "True";
        // Files for other programs: every digit, "." and no grouping, whatever the locale; a
        // user's own format still applies.
        QTest::newRow("exact: float") << german << true << QStringList{} << "PRICE" << "12.5";
        QTest::newRow("exact: exact number in its scale") << german << true << QStringList{} << "AMOUNT" << "1234.5678";
        QTest::newRow("exact: integer") << us << true << QStringList{} << "ID" << "1";
        // Without a user's pattern a date is ISO 8601 in every locale and every writer.
        QTest::newRow("exact: date, German") << german << true << QStringList{} << "BORN" << "2026-12-14";
        QTest::newRow("exact: date, US") << us << true << QStringList{} << "BORN" << "2026-12-14";
        QTest::newRow("exact: date, C locale") << QLocale::c() << true << QStringList{} << "BORN" << "2026-12-14";
        QTest::newRow("no format: date, German") << german << false << QStringList{} << "BORN" << "2026-12-14";
        QTest::newRow("exact: a user's format") << german << true << QStringList{"PRICE = 0.000"} << "PRICE" << "12,500";
    }
    void userFormats()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, exact);
        QFETCH(QStringList, userFormats);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        auto dataset = customers();
        TVASCIIExport writer;
        writer.Formats().SetStyle(exact ? data::TFormatStyle::Exact : data::TFormatStyle::Display);
        writer.Formats().SetLocale(locale);
        writer.UserFormats() = userFormats;
        // FormatFieldText reads the current record and no Execute runs here to position the
        // dataset, so the test has to go to the first customer itself.
        dataset->First();
        QCOMPARE(fieldText(writer, *dataset, field), expected);
    }

    // A user's number pattern with fewer decimals than a value holds rounds it; the writer counts
    // such values with their fields and patterns, a zero it leaves out being no loss.
    void numberPatternsCountWhatTheyRoundAway()
    {
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etCSV);
        // One value of each field is cut: AMOUNT in the first record and PRICE in the second. The
        // total of 2 is thus made of two different fields, and the list below must name both, each
        // with the pattern that shortened it.
        writer.UserFormats() = {QStringLiteral("AMOUNT=#,##0.000"), QStringLiteral("PRICE=0.0")};
        QVERIFY(writer.Execute());
        // 1234.5678 loses its last digit and -0.25 its second decimal; -0.0050 and 12.5 lose nothing.
        QCOMPARE(writer.ShortenedValues(), 2);
        QCOMPARE(writer.ShortenedFields(), (QStringList{"AMOUNT (#,##0.000)", "PRICE (0.0)"}));
    }

    void nullValuesGiveEmptyText()
    {
        auto dataset = customers();
        TVASCIIExport writer;
        // The last customer holds NULL in its fields, whatever their type. No format may put a
        // default such as 0, False or an empty date in their place, which is why the loop goes
        // over every field, the hidden kinds and BLOBs included.
        dataset->Last();
        for (int index = 0; index < dataset->FieldCount(); ++index)
            QCOMPARE(fieldText(writer, *dataset, dataset->Field(index)->FieldName()), QString());
    }

    void exportedFields_data()
    {
        QTest::addColumn<QStringList>("exported");
        QTest::addColumn<QString>("expected");
        // An empty list means the default choice, not an export without fields. PRICE is left out
        // because the test hides it and NOTES because it is a BLOB; naming either in the list
        // overrides both reasons.
        QTest::newRow("default leaves out BLOBs and hidden fields") << QStringList{}
            << "ID;NAME;AMOUNT;BIG;BORN;FLAG";
        // The list only selects. The columns go out in the dataset's order, so "notes" before "ID"
        // still gives ID;NOTES, and the header shows the field's own spelling of its name.
        QTest::newRow("by name, a memo included") << QStringList{"notes", "ID"} << "ID;NOTES";
        QTest::newRow("by label") << QStringList{"Full name"} << "Full name";
        QTest::newRow("hidden but listed") << QStringList{"PRICE"} << "PRICE";
    }
    void exportedFields()
    {
        QFETCH(QStringList, exported);
        QFETCH(QString, expected);
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etCSV);
        writer.SetFieldLabel(QStringLiteral("NAME"), QStringLiteral("Full name"));
        writer.SetFieldVisible(QStringLiteral("PRICE"), false);
        writer.ExportedFields() = exported;
        QVERIFY(writer.Execute());
        QString header = run.lines().value(0);
        // A field with a label is captioned by the label, so the default row's header really says
        // Full name. It is turned back into NAME here so that the expected text can list plain
        // field names; in the other rows the replacement changes nothing.
        header.replace(QStringLiteral("Full name"), exported.isEmpty() ? QStringLiteral("NAME") : QStringLiteral("Full name"));
        QCOMPARE(header, expected);
    }

    void formatsRestoreDefaultsWhenEmptied()
    {
        // A German locale is chosen to show that the date and time defaults do not follow it: the
        // date stays in the year-month-day form.
        data::TVFormats formats(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(formats.DateFormat(), QStringLiteral("yyyy-mm-dd"));
        QCOMPARE(formats.TimeFormat(), QStringLiteral("hh:nn:ss"));
        // A value is set first so that emptying it has something to undo. The restored default is
        // built from the date format and the time format with a blank between them, not stored as
        // a text of its own.
        formats.SetDateTimeFormat(QStringLiteral("yyyy"));
        formats.SetDateTimeFormat(QString());
        QCOMPARE(formats.DateTimeFormat(), formats.DateFormat() + QLatin1Char(' ') + formats.TimeFormat());
        formats.SetIntegerFormat(QString());
        QCOMPARE(formats.IntegerFormat(), QStringLiteral("#,###,##0"));
        formats.SetFloatFormat(QString());
        QCOMPARE(formats.FloatFormat(), QStringLiteral("#,###,###0.00"));
        // The boolean texts are the exception to the rule above. An empty text is a legitimate
        // choice for true, so it stays empty instead of falling back to a default word.
        formats.SetBooleanTrue(QString());
        QCOMPARE(formats.BooleanTrue(), QString());
        // The currency symbol stands in quotation marks inside the pattern, which keeps any
        // character of it from being read as a placeholder. With the German locale 12.5 then comes
        // out as 12,50€.
        QVERIFY(formats.CurrencyFormat().startsWith(QStringLiteral("00.00\"")));
        QCOMPARE(data::FormatFloatPattern(formats.CurrencyFormat(), 12.5, formats.Locale()), QStringLiteral("12,50€"));
        data::TVFormats copy(QLocale::c());
        // Assign has to carry the empty BooleanTrue over as it is. Going through a path that
        // treats empty as "restore the default" would give the copy a word the source does not
        // have.
        copy.Assign(formats);
        QCOMPARE(copy.BooleanTrue(), QString());
        QCOMPARE(copy.DateFormat(), formats.DateFormat());
    }

    void exactPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouping") << "#,###,##0" << "1234" << "1,234";
        // The value is 2^62 - 1, which a double cannot hold: the nearest double ends in 904. The
        // final 903 therefore proves that the digits were formatted from the exact number without
        // a detour through floating point.
        QTest::newRow("beyond a double") << "#,##0" << "4611686018427387903" << "4,611,686,018,427,387,903";
        // A half goes away from zero on either side of it, so -2.345 becomes -2.35. Rounding
        // halves to even would give -2.34.
        QTest::newRow("rounding half away") << "0.00" << "-2.345" << "-2.35";
        // The carry runs through both decimals and adds a digit in front of the point: 9.995
        // becomes 10.00. The next row looks at the sign: -0.004 rounds to zero, and a zero that
        // came from rounding drops its minus.
        QTest::newRow("carry") << "0.00" << "9.995" << "10.00";
        QTest::newRow("negative zero") << "0.00" << "-0.004" << "0.00";
        QTest::newRow("optional decimals") << "0.##" << "1.5000" << "1.5";
        QTest::newRow("literals") << "$ 0.0 net" << "3" << "$ 3.0 net";
        // Text in single or double quotation marks is copied as it stands, even where it looks
        // like a pattern. Only the 0.0 between the two quoted parts takes the value, so the # and
        // the second 0.0 come out literally.
        QTest::newRow("quoted literals") << "'#'0.0\" 0.0\"" << "3" << "#3.0 0.0";
        // None of the pattern's places demands a digit and 0.001 leaves nothing at two decimals. A
        // single 0 is written all the same, since an empty cell would read as NULL.
        QTest::newRow("no digit required") << "#.##" << "0.001" << "0";
    }
    void exactPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // The value is parsed from text, so no double can round it before the pattern does. The
        // check that follows guards the dereference: a text that does not parse ends the test
        // there.
        const auto number = fb::Numeric::fromString(value);
        QVERIFY(number);
        QCOMPARE(data::FormatExactPattern(pattern, *number, QLocale::c()), expected);
    }

    void datePatterns_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("pattern");
        // The fraction counts ten-thousandths of a second, so its leading zeros matter: 400 means
        // .0400, written .04, and 120 means .0120, written .012.
        QTest::addColumn<int>("tenThousandths");
        QTest::addColumn<QString>("expected");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("separators of the locale") << german << "dd/mm/yyyy hh:nn:ss" << 0 << "14.12.2026 21:05:09";
        // The locale's separator only in the locale's order: 12.14.2026 would read as another day.
        QTest::newRow("another order keeps its slash") << german << "mm/dd/yyyy" << 0 << "12/14/2026";
        // The C locale writes its dates with a blank between day, month and year. Month before day
        // is not that order, so the pattern's slash stays instead of turning into the blank.
        QTest::newRow("the C locale's blank only in its order") << QLocale::c() << "mm/dd/yyyy" << 0 << "12/14/2026";
        QTest::newRow("month and year in the locale's order") << german << "mm/yyyy" << 0 << "12.2026";
        // With am/pm in the pattern the hour is counted in twelve, so 21 becomes 9, and a single h
        // adds no leading zero.
        QTest::newRow("am/pm") << us << "h:nn am/pm" << 0 << "9:05 PM";
        QTest::newRow("quoted text") << us << "yyyy 'm/d'" << 0 << "2026 m/d";
        // No pattern drops a fraction of a second.
        QTest::newRow("fraction after the seconds") << us << "hh:mm:ss" << 9999 << "21:05:09.9999";
        QTest::newRow("fraction, trailing zeros dropped") << german << "dd/mm/yyyy h:nn:s" << 5000 << "14.12.2026 21:05:9.5";
        // Three places would show 000 for one ten-thousandth and lose it, so the fourth digit is
        // added. With 120 the fourth digit is zero and the three places suffice.
        QTest::newRow("milliseconds and a fourth digit") << us << "hh:nn:ss.zzz" << 1 << "21:05:09.0001";
        QTest::newRow("milliseconds as they stand") << us << "hh:nn:ss.zzz" << 120 << "21:05:09.012";
        // z and zz write the fraction's digits up to its last that is not zero, leading zeros kept.
        QTest::newRow("z keeps a leading zero") << us << "hh:nn:ss.z" << 400 << "21:05:09.04";
        QTest::newRow("z and ten-thousandths") << us << "hh:nn:ss.z" << 1 << "21:05:09.0001";
        QTest::newRow("z of a half") << us << "hh:nn:ss.z" << 5000 << "21:05:09.5";
        QTest::newRow("z of none") << us << "hh:nn:ss.z" << 0 << "21:05:09.0";
        QTest::newRow("zz keeps a leading zero") << us << "hh:nn:ss.zz" << 400 << "21:05:09.04";
        // The number of z letters is the least number of digits written. A half gives .5 with one,
        // .50 with two and .500 with three, while a fraction that needs more digits gets them.
        QTest::newRow("zz of a half") << us << "hh:nn:ss.zz" << 5000 << "21:05:09.50";
        QTest::newRow("zzz of a half") << us << "hh:nn:ss.zzz" << 5000 << "21:05:09.500";
    }
    void datePatterns()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, pattern);
        QFETCH(int, tenThousandths);
        QFETCH(QString, expected);
        const fb::TimeOfDay time = fb::TimeOfDay::fromParts(21, 5, 9, tenThousandths);
        QCOMPARE(data::FormatDatePattern(pattern, QDate(2026, 12, 14), time, data::PatternLocale::FromLocale(locale)), expected);
    }

    void checksRefuseBeforeWriting_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file name") << 0 << "Invalid file name!";
        QTest::newRow("no dataset") << 1 << "Dataset not assigned!";
        QTest::newRow("closed dataset") << 2 << "Dataset not active!";
    }
    void checksRefuseBeforeWriting()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        TVASCIIExport writer;
        Run run(writer);
        // The Run has set up an export that would succeed, and each row then breaks one condition,
        // so the message can only come from that condition. Closing the dataset goes through
        // run.dataset, which exists because no source was passed.
        if (fault == 0)
            writer.SetFileName(QString());
        if (fault == 1)
            writer.SetDataset(nullptr);
        if (fault == 2)
            run.dataset->Close();
        bool began = false;
        writer.OnBeginExport = [&began] { began = true; };
        try {
            writer.Execute();
            QFAIL("no error");
        } catch (const data::ExportError& error) {
            QCOMPARE(error.message(), message);
        }
        // The refusal has to come before the begin event as well as before the file. A handler
        // that prepares something at the start of an export must not be called for one that does
        // not take place.
        QVERIFY(!began);
        QVERIFY(!QFile::exists(run.path));
    }

    void goldenFiles_data()
    {
        QTest::addColumn<TASCIIExportType>("type");
        for (TASCIIExportType type : {TASCIIExportType::etTxt, TASCIIExportType::etCSV, TASCIIExportType::etDIF,
                                      TASCIIExportType::etSYLK})
            QTest::newRow(qPrintable(typeName(type))) << type;
    }
    void goldenFiles()
    {
        QFETCH(TASCIIExportType, type);
        TVASCIIExport writer;
        Run run(writer, type);
        // The title, the captions and the fields are chosen to need care in each format: double
        // quotes in the title and one caption, a semicolon in the other, and a memo among the
        // fields, which the default choice would leave out.
        writer.SetTitle(QStringLiteral("Customers \"2026\""));
        writer.Header() = QStringList{QStringLiteral("header one"), QStringLiteral("header two")};
        writer.Footer() = QStringList{QStringLiteral("footer")};
        writer.Captions() = QStringList{QStringLiteral("NAME=Customer; name"), QStringLiteral("BIG=Big \"one\"")};
        writer.ExportedFields() = QStringList{"ID", "NAME", "PRICE", "AMOUNT", "BIG", "BORN", "FLAG", "NOTES"};
        QList<qint64> exported;
        // Records are reported to the handler counted from 1, once each and in order. The list
        // would show a record reported twice, for example by a measuring pass as well as by the
        // writing.
        writer.OnRecordExported = [&exported](qint64 record) { exported << record; };
        QVERIFY(writer.Execute());
        QCOMPARE(exported, (QList<qint64>{1, 2, 3}));
        QCOMPARE(run.events, QStringList{"end"});
        QVERIFY(matchesGolden(run.bytes(), QStringLiteral("customers.") + typeName(type)));
    }

    void csvQuoting_data()
    {
        QTest::addColumn<QChar>("comma");
        QTest::addColumn<bool>("quoteStrings");
        QTest::addColumn<QStringList>("expected");
        // Always quoting strings covers the values, not the captions: NAME stays bare and the
        // price caption is quoted only because it contains the separator. Quotation marks inside a
        // quoted cell are doubled, so "Jo" becomes ""Jo"". NULL stays an empty cell, even in a
        // string field.
        QTest::newRow("semicolon, quoted strings") << QChar(';') << true
            << QStringList{"ID;NAME;\"Price; net\"", "1;\"Smith; \"\"Jo\"\"\";12.5", "1234;\"a,b\";-0.25", ";;"};
        QTest::newRow("comma, quoted strings") << QChar(',') << true
            << QStringList{"ID,NAME,Price; net", "1,\"Smith; \"\"Jo\"\"\",12.5", "1234,\"a,b\",-0.25", ",,"};
        QTest::newRow("comma, bare strings") << QChar(',') << false
            << QStringList{"ID,NAME,Price; net", "1,\"Smith; \"\"Jo\"\"\",12.5", "1234,\"a,b\",-0.25", ",,"};
        // Without the general quoting a string is quoted only where it must be. With a semicolon
        // as separator "a,b" can stay bare, while the first name still needs its marks, for the
        // semicolon as well as for the quotation marks in it. With a comma both need them.
        QTest::newRow("semicolon, bare strings") << QChar(';') << false
            << QStringList{"ID;NAME;\"Price; net\"", "1;\"Smith; \"\"Jo\"\"\";12.5", "1234;a,b;-0.25", ";;"};
    }
    void csvQuoting()
    {
        QFETCH(QChar, comma);
        QFETCH(bool, quoteStrings);
        QFETCH(QStringList, expected);
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etCSV);
        writer.SetCSVComma(comma);
        writer.SetCSVQuoteStrings(quoteStrings);
        // A CSV file takes neither title nor footer. Both are set here so that the comparison of
        // all lines would show them if they were written.
        writer.SetTitle(QStringLiteral("not written"));
        writer.Footer() = QStringList{QStringLiteral("not written")};
        writer.Captions() = QStringList{QStringLiteral("PRICE=Price; net")};
        writer.ExportedFields() = QStringList{"ID", "NAME", "PRICE"};
        QVERIFY(writer.Execute());
        QCOMPARE(run.lines(), expected);
    }

    // An empty text, VARCHAR or text BLOB, is a quoted cell and NULL an empty one, whether other
    // texts are quoted or not, so that a reader tells them apart.
    void csvEmptyTextAndNull_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("quoteStrings");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("string, quoted strings") << int(TFieldType::ftString) << true << QStringList{"\"\"", "", "\"a\""};
        QTest::newRow("string, bare strings") << int(TFieldType::ftString) << false << QStringList{"\"\"", "", "a"};
        QTest::newRow("text BLOB, quoted strings") << int(TFieldType::ftMemo) << true << QStringList{"\"\"", "", "\"a\""};
        QTest::newRow("text BLOB, bare strings") << int(TFieldType::ftMemo) << false << QStringList{"\"\"", "", "a"};
    }
    void csvEmptyTextAndNull()
    {
        QFETCH(int, type);
        QFETCH(bool, quoteStrings);
        QFETCH(QStringList, expected);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("T"), TFieldType(type), 10}});
        // The three values are an empty string that is not null, a variant without any value,
        // which stands for NULL, and a plain text. The first two are easy to confuse, and their
        // order puts the NULL between two cells that are not empty.
        for (const QVariant& value : {QVariant(QString("")), QVariant(), QVariant(QStringLiteral("a"))})
            dataset.AppendRecord({value});
        dataset.Open();
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etCSV, &dataset);
        writer.SetCSVQuoteStrings(quoteStrings);
        writer.SetColHeaders(false);
        writer.ExportedFields() = QStringList{"T"};
        QVERIFY(writer.Execute());
        // The NULL record makes an entirely empty line, as it is the only field. It survives
        // lines(), which drops just the last empty piece: the file splits into the quoted cell,
        // nothing, the a cell and nothing.
        QCOMPARE(run.lines(), expected);
    }

    void textTableWidths_data()
    {
        QTest::addColumn<bool>("autoCalc");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QStringList>("columnsWidth");
        QTest::addColumn<QStringList>("exported");
        QTest::addColumn<QStringList>("expected");
        // A measured column is as wide as its longest text plus the spacing, with the texts set to
        // the right. "abc" takes 3, so spacing 1 gives 4 columns and spacing 3 gives 6. The empty
        // entries are the line below the captions and the one that closes the table.
        QTest::newRow("measured, spacing 1") << true << 1 << QStringList{} << QStringList{"V"}
            << QStringList{"   V", "", "   a", " abc", ""};
        QTest::newRow("measured, spacing 3") << true << 3 << QStringList{} << QStringList{"V"}
            << QStringList{"     V", "", "     a", "   abc", ""};
        // V gets 2 and 1 for the spacing, N gets 6 and 1. "abc" is longer than its 2 and is not
        // cut but uses up the spacing, and the value 1234 still ends in the tenth column. The last
        // line, V=x, is no number and leaves the earlier width of V alone.
        QTest::newRow("explicit widths") << false << 1 << QStringList{"V=2", "N = 6", "V=x"} << QStringList{"V", "N"}
            << QStringList{"  V      N", "", "  a      1", "abc   1234", ""};
        // N has no width, and that alone starts the measuring pass, although N is not exported.
        // The pass then replaces the width of 1 given for V, so "abc" gets 3 and 1 for the
        // spacing.
        QTest::newRow("an unexported zero width still measures") << false << 1 << QStringList{"V=1"} << QStringList{"V"}
            << QStringList{"   V", "", "   a", " abc", ""};
    }
    void textTableWidths()
    {
        QFETCH(bool, autoCalc);
        QFETCH(int, spacing);
        QFETCH(QStringList, columnsWidth);
        QFETCH(QStringList, exported);
        QFETCH(QStringList, expected);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftString, 0},
                                          {QStringLiteral("N"), TFieldType::ftInteger}});
        dataset.AppendRecord({QStringLiteral("a"), 1});
        dataset.AppendRecord({QStringLiteral("abc"), 1234});
        dataset.Open();
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etTxt, &dataset);
        writer.TxtOptions().AutoCalc = autoCalc;
        writer.TxtOptions().Spacing = spacing;
        writer.TxtOptions().ColumnsWidth = columnsWidth;
        writer.ExportedFields() = exported;
        // The fetch event comes from the pass that measures the widths before anything is written.
        // It fires once for each of the two records, and not at all where every field has a width
        // of its own, because that pass is then left out.
        int measured = 0;
        writer.OnRecordFetched = [&measured](qint64) { ++measured; };
        QVERIFY(writer.Execute());
        QCOMPARE(run.lines(), expected);
        QCOMPARE(measured, QTest::currentDataTag() == QByteArray("explicit widths") ? 0 : 2);
    }

    // A text table pads by the columns a fixed-pitch display gives each character: every line is
    // as wide as the others and each column ends in place for a reader that counts columns
    // (Python's wcwidth, as terminals do), and the program's own fixed-width import, laying the
    // file out and cutting it as its wizard does, reads every value back as itself.
    void aTextTableLinesUpInColumnsAndReadsBackAsItself()
    {
        // In each of these texts but the plain one, the number of characters differs from the
        // number of columns, or might for a careless count. The first Japanese text has 7
        // characters and takes 14 columns; the decomposed "été" has 5 and takes 3. Joined emoji,
        // flags, half-width forms and a mark at the very start of a cell are the harder cases.
        const QList<QStringList> values{
            {QStringLiteral("日本語テキスト"), QStringLiteral("x")},
            {QStringLiteral("😀 smile"), QStringLiteral("ＡＢＣ全角")},
            {QStringLiteral("e\u0301te\u0301"), QStringLiteral("\u0301x")},
            {QStringLiteral("👨\u200D👩\u200D👧 family"), QStringLiteral("한국어 \u1100\u1161\u11A8")},
            {QStringLiteral("Ελληνικά Кириллица"), QStringLiteral("a日b")},
            {QStringLiteral("👍🏽 ❤\uFE0F #\uFE0F\u20E3"), QStringLiteral("ﾊﾝｶｸ")},
            {QStringLiteral("plain"), QStringLiteral("🇩🇪 flag")},
        };
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger},
                                          {QStringLiteral("T"), TFieldType::ftString, 0},
                                          {QStringLiteral("U"), TFieldType::ftString, 0}});
        for (int row = 0; row < values.size(); ++row)
            dataset.AppendRecord({row + 1, values[row][0], values[row][1]});
        dataset.Open();
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etTxt, &dataset);
        QVERIFY(writer.Execute());
        QStringList lines = run.lines();
        // The caption line, an empty line, the rows and the closing empty line.
        QCOMPARE(lines.size(), values.size() + 3);
        QStringList rows = lines.mid(2, values.size());

        // The import as its wizard runs it: columns where every line has a blank, each cut there.
        const data::PreviewLayout layout = data::LayOutFixed(rows);
        QCOMPARE(layout.separators.size(), 3);
        for (int row = 0; row < rows.size(); ++row) {
            QStringList cells;
            // The layout gives the right edge of each column. Half a step to the left of an edge
            // lies inside the column that ends there, so ColumnAt is asked for every column once,
            // the same way a position between two edges would be.
            for (int separator : layout.separators) {
                const auto column = data::ColumnAt(layout.separators, separator - 0.5);
                QVERIFY(column);
                const data::TBisFieldItem item{column->column, column->position, column->size, QStringLiteral("F"),
                                               data::FixedColumnEnd(rows, layout.separators, *column)};
                // The flag is checked along with the text. A cell that had been cut to fit the
                // column could still look plausible, whereas the flag says that something of it
                // did not fit.
                bool tooLong = false;
                cells << data::ExtractColumn(rows[row], item, &tooLong).text;
                QVERIFY(!tooLong);
            }
            QCOMPARE(cells, (QStringList{QString::number(row + 1)} + values[row]));
        }

        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import wcwidth")});
        // Without the interpreter the program name is empty and the probe cannot finish; without
        // the module it ends with an error code. Either way only the second half is given up, for
        // the comparison with the program's own import has already been made by now.
        if (python.isEmpty() || !probe.waitForFinished(60000) || probe.exitCode() != 0)
            QSKIP("python3 with wcwidth is not installed: the columns are not measured by another reader");
        // Each character's column is the width of the line before it, a character that adds none
        // (a combining mark) that of the one it is drawn on; a column ends where its right-aligned
        // caption ends.
        const char* reader = R"(import json, sys, wcwidth
lines = open(sys.argv[1], encoding='utf-8', newline='').read().split('\r\n')
def starts(line):
    result = []
    for i in range(len(line)):
        start = wcwidth.wcswidth(line[:i])
        result.append(result[-1] if i > 0 and wcwidth.wcswidth(line[:i + 1]) == start else start)
    return result
def cells(line, ends):
    out, start, at = [], 0, starts(line)
    for end in ends:
        out.append(''.join(c for i, c in enumerate(line) if start <= at[i] < end).strip(' '))
        start = end
    return out
caption = lines[0]
ends = [wcwidth.wcswidth(caption[:i + 1]) for i, c in enumerate(caption) if c != ' ' and (i + 1 == len(caption) or caption[i + 1] == ' ')]
rows = [l for l in lines[2:] if l]
print(json.dumps({'widths': [wcwidth.wcswidth(l) for l in [caption] + rows], 'cells': [cells(r, ends) for r in rows]}))
)";
        QProcess process;
        process.start(python, {QStringLiteral("-c"), QString::fromUtf8(reader), run.path});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QJsonObject read = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        const QJsonArray widths = read.value(QStringLiteral("widths")).toArray();
        // Comparing each line with the first is enough: the actual width depends on the values,
        // and the rule is only that caption and rows agree.
        for (const QJsonValue& width : widths)
            QCOMPARE(width.toInt(), widths.first().toInt());
        const QJsonArray cells = read.value(QStringLiteral("cells")).toArray();
        QCOMPARE(cells.size(), values.size());
        for (int row = 0; row < values.size(); ++row) {
            QStringList got;
            for (const QJsonValue& cell : cells[row].toArray())
                got << cell.toString();
            QCOMPARE(got, (QStringList{QString::number(row + 1)} + values[row]));
        }
    }

    // What a text table's column cannot hold is said: a tab, which a reader widens to its own tab
    // stops, is written as a blank, and blanks at either end of a value are lost in the padding.
    void aTextTableNamesTabsAndEdgeBlanks()
    {
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("T"), TFieldType::ftString, 0}});
        for (const QString& value : {QStringLiteral("tab\tin"), QStringLiteral("  lead"), QStringLiteral("trail  "),
                                     QStringLiteral("in  between")})
            dataset.AppendRecord({value});
        dataset.Open();
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etTxt, &dataset);
        QVERIFY(writer.Execute());
        QVERIFY(!run.bytes().contains('\t'));
        // The longest value, "in  between", has 11 characters, so the column is 12 wide with its
        // spacing. "tab in" has 6 after the tab became a blank and is therefore preceded by 6
        // blanks.
        QCOMPARE(run.lines().value(2), QStringLiteral("      tab in"));
        QCOMPARE(writer.TabsWrittenAsBlanks(), 1);
        // Two values have blanks at an end, one in front and one behind. The two blanks inside "in
        // between" are kept by the padding and do not count, nor does the blank that replaced the
        // tab.
        QCOMPARE(writer.EdgeBlanksLost(), 2);
    }

    void formatEdgeCases_data()
    {
        QTest::addColumn<TASCIIExportType>("type");
        QTest::addColumn<bool>("colHeaders");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("golden");
        QTest::newRow("DIF, first field not exported") << TASCIIExportType::etDIF << true << false << "first-unexported.dif";
        QTest::newRow("SYLK without captions") << TASCIIExportType::etSYLK << false << false << "no-captions.slk";
        QTest::newRow("DIF, empty dataset") << TASCIIExportType::etDIF << true << true << "empty.dif";
    }
    void formatEdgeCases()
    {
        QFETCH(TASCIIExportType, type);
        QFETCH(bool, colHeaders);
        QFETCH(bool, empty);
        QFETCH(QString, golden);
        // A dataset with fields but no records, opened so that it passes the check for an active
        // dataset. Its export still has to describe its columns.
        kito::TkitoMemoryDataSet none({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString}});
        none.Open();
        TVASCIIExport writer;
        Run run(writer, type, empty ? &none : nullptr);
        writer.SetColHeaders(colHeaders);
        // ID, the first field of the dataset, is left out here. A writer that took the dataset's
        // field index for the output column would then start at the second column.
        if (!empty)
            writer.ExportedFields() = QStringList{"NAME", "PRICE"};
        QVERIFY(writer.Execute());
        QVERIFY(matchesGolden(run.bytes(), golden));
    }

    void stopEndsEveryFormatWellFormed_data()
    {
        QTest::addColumn<TASCIIExportType>("type");
        QTest::addColumn<bool>("duringFetch");
        QTest::addColumn<int>("atRecord");
        QTest::addColumn<QString>("golden");
        // The fetch event belongs to the pass made before the writing, which measures widths for a
        // text table and counts records for DIF. Stopping there and stopping during the writing
        // leave the writer in different states, and the file has to be closed properly from both.
        QTest::newRow("text, while measuring") << TASCIIExportType::etTxt << true << 1 << "stop-measuring.txt";
        QTest::newRow("text, while writing") << TASCIIExportType::etTxt << false << 2 << "stop-writing.txt";
        QTest::newRow("CSV") << TASCIIExportType::etCSV << false << 2 << "stop.csv";
        QTest::newRow("DIF, while counting") << TASCIIExportType::etDIF << true << 2 << "stop-counting.dif";
        QTest::newRow("DIF, while writing") << TASCIIExportType::etDIF << false << 1 << "stop-writing.dif";
        // The request comes when the third and last record has already been written. It still
        // counts as a stop, so the run reports "stop" and not "end", although no record is left
        // out.
        QTest::newRow("SYLK, on the last record") << TASCIIExportType::etSYLK << false << 3 << "stop-last.slk";
    }
    void stopEndsEveryFormatWellFormed()
    {
        QFETCH(TASCIIExportType, type);
        QFETCH(bool, duringFetch);
        QFETCH(int, atRecord);
        QFETCH(QString, golden);
        TVASCIIExport writer;
        Run run(writer, type);
        writer.SetTitle(QStringLiteral("T"));
        writer.Footer() = QStringList{QStringLiteral("footer")};
        writer.ExportedFields() = QStringList{"ID", "NAME"};
        const auto stopAt = [&writer, atRecord](qint64 record) {
            if (record == atRecord)
                writer.Stop();
        };
        // Only one of the two handlers is set, as a text table goes through both passes. With both
        // set, record 1 would stop the export in the measuring pass before the writing was ever
        // reached.
        if (duringFetch)
            writer.OnRecordFetched = stopAt;
        else
            writer.OnRecordExported = stopAt;
        // On a device the stopped export ends with its trailer.
        QBuffer device;
        QVERIFY(device.open(QIODevice::ReadWrite));
        writer.SetOutputDevice(&device);
        // A stopped export is no failure: Execute still returns true, and a caller has to ask
        // Stopped() to tell the two outcomes apart.
        QVERIFY(writer.Execute());
        QVERIFY(writer.Stopped());
        QCOMPARE(run.events, QStringList{"stop"});
        QVERIFY(matchesGolden(device.data(), golden));
        // Into a file it leaves the old file as it was, and nothing beside it.
        writer.SetOutputDevice(nullptr);
        {
            QFile old(run.path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        run.events.clear();
        QVERIFY(writer.Execute());
        QCOMPARE(run.events, QStringList{"stop"});
        QCOMPARE(run.bytes(), QByteArray("old"));
        // Hidden files are listed too, because a temporary file beside the target may have a name
        // that a normal listing leaves out.
        QCOMPARE(QDir(run.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
        // The request is cleared: the same writer runs the next export to its end.
        run.events.clear();
        // The handlers have to go, or they would ask for the stop again at the same record. What
        // remains to be shown is that no earlier request is still in force.
        writer.OnRecordFetched = nullptr;
        writer.OnRecordExported = nullptr;
        QVERIFY(writer.Execute());
        QVERIFY(!writer.Stopped());
        QCOMPARE(run.events, QStringList{"end"});
        QVERIFY(run.bytes() != QByteArray("old"));
    }

    void exportTextHandlerSeesEveryCell()
    {
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etCSV);
        writer.ExportedFields() = QStringList{"ID", "NAME"};
        writer.OnGetExportText = [](const kito::TkitoField& field, QString& text) {
            text = field.FieldName() + QLatin1Char(':') + text;
        };
        QVERIFY(writer.Execute());
        // The handler gets the text after it was quoted for the CSV, so what it adds stands
        // outside the quotation marks and is not quoted itself. It is called for NULL cells as
        // well, giving "ID:", but not for the captions.
        QCOMPARE(run.lines(), (QStringList{"ID;NAME", "ID:1;NAME:\"Smith; \"\"Jo\"\"\"", "ID:1234;NAME:\"a,b\"", "ID:;NAME:"}));
    }

    void failedWriteIsReportedWithTheFileName()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full to make writes fail");
        auto dataset = customers();
        TVASCIIExport writer;
        writer.SetDataset(dataset.get());
        writer.SetExportType(TASCIIExportType::etCSV);
        bool ended = false;
        writer.OnEndExport = [&ended] { ended = true; };
        // A device is never replaced by a file written beside it.
        writer.SetFileName(QStringLiteral("/dev/full"));
        try {
            writer.Execute();
            QFAIL("a device was taken for a file");
        } catch (const data::ExportError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("/dev/full")), qPrintable(error.message()));
        }
        // The path must still be there and still not be an ordinary file, which shows that the
        // refusal came before anything was renamed over it.
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
        // A write that fails names the output.
        QFile full(QStringLiteral("/dev/full"));
        // Unbuffered, so that the error shows at the write itself and not at some later flush. The
        // output device now takes the place of the file name, and this second attempt gets past
        // the check that refused the first one.
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        writer.SetOutputDevice(&full);
        try {
            writer.Execute();
            QFAIL("the failed write was not reported");
        } catch (const data::ExportError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("/dev/full")), qPrintable(error.message()));
        }
        // Neither attempt may report an end: a handler for it would take the output for complete.
        QVERIFY(!ended);
    }

    // Files for other programs: the texts readers take back as the same values.
    void exactTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("-0.0 keeps its sign") << QVariant(-0.0) << int(TFieldType::ftFloat) << "-0";
        QTest::newRow("1e-307") << QVariant(1e-307) << int(TFieldType::ftFloat) << "1e-307";
        QTest::newRow("subnormal") << QVariant(5e-324) << int(TFieldType::ftFloat) << "5e-324";
        // A double is written with the fewest digits that read back as the same value. Sixteen are
        // enough for a third, while 0.1 + 0.2 needs seventeen to be told apart from 0.3.
        QTest::newRow("a third") << QVariant(1.0 / 3) << int(TFieldType::ftFloat) << "0.3333333333333333";
        QTest::newRow("0.1 + 0.2") << QVariant(0.1 + 0.2) << int(TFieldType::ftFloat) << "0.30000000000000004";
        QTest::newRow("1e300") << QVariant(1e300) << int(TFieldType::ftFloat) << "1e+300";
        QTest::newRow("largest double") << QVariant(1.7976931348623157e308) << int(TFieldType::ftCurrency) << "1.7976931348623157e+308";
        // Whole doubles of this size are still written as plain digits, although no 64-bit integer
        // could hold them. The exponent appears only at much greater sizes, as in the rows for
        // 1e300 and the largest double.
        QTest::newRow("whole double past 2^64") << QVariant(123456789012345680000.0) << int(TFieldType::ftFloat) << "123456789012345680000";
        QTest::newRow("exact without a scale") << QVariant(1e-5) << int(TFieldType::ftBCD) << "0.00001";
        QTest::newRow("small double") << QVariant(-1e-4) << int(TFieldType::ftFloat) << "-0.0001";
        QTest::newRow("large double") << QVariant(9.223372036854776e17) << int(TFieldType::ftFloat) << "922337203685477600";
        // The value is passed as text because it has 18 significant digits and a double carries
        // about 16. As a double it would be changed before the code under test saw it.
        QTest::newRow("exact, own scale") << QVariant(QStringLiteral("99999999999999.9999")) << int(TFieldType::ftBCD) << "99999999999999.9999";
        QTest::newRow("exact, tiny") << QVariant(QStringLiteral("-0.0001")) << int(TFieldType::ftBCD) << "-0.0001";
        QTest::newRow("BIGINT min") << QVariant(std::numeric_limits<qint64>::min()) << int(TFieldType::ftLargeint) << "-9223372036854775808";
    }
    void exactTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(data::TVExport::ExactNumberText(data::TVExport::ExactValueOf(TFieldType(type), value)), text);
    }

    // A dialect-1 NUMERIC(15,4) is a double of scale 4: a dBase N field declares its four
    // decimals and holds plain digits with them, and CSV writes the same plain decimal form
    // (never "-1e-04"); a double without a scale keeps ten decimals where they hold it.
    void scaledDoublesArePlainDecimals()
    {
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("AMOUNT"), TFieldType::ftFloat, 8, 15, 4},
                                          {QStringLiteral("D"), TFieldType::ftFloat, 8}});
        dataset.AppendRecord({-0.0001, 0.1});
        // The first number can be held exactly by a double, its fraction being five eighths, so
        // any digit that differs comes from the writer. The second has no scale and is small
        // enough that a general number format would use an exponent.
        dataset.AppendRecord({922337203685477.625, -1e-5});
        dataset.Open();
        QTemporaryDir dir;
        data::TVDBFExport dbf;
        dbf.SetFileName(dir.filePath(QStringLiteral("t.dbf")));
        dbf.SetDataset(&dataset);
        QVERIFY(dbf.Execute());
        const QByteArray table = readAll(dir.filePath(QStringLiteral("t.dbf")));
        // The header takes 32 bytes and each of the two field descriptors another 32. The loop
        // below reads the bytes by plain pointer, so the size is checked before it.
        QVERIFY(table.size() > 32 + 2 * 32);
        QStringList declared;
        for (int field = 0; field < 2; ++field) {
            // In a dBase descriptor byte 11 holds the type letter, byte 16 the length and byte 17
            // the number of decimals. The two numbers are read as unsigned bytes, since a length
            // above 127 would otherwise come out negative.
            const char* descriptor = table.constData() + 32 + 32 * field;
            declared << QStringLiteral("%1(%2,%3)").arg(QLatin1Char(descriptor[11])).arg(quint8(descriptor[16])).arg(quint8(descriptor[17]));
        }
        QCOMPARE(declared, (QStringList{QStringLiteral("N(20,4)"), QStringLiteral("N(20,10)")}));
        // The header length is stored in two bytes, the low one first. Reading it from the file
        // saves the test from assuming what else the header contains after the descriptors.
        const int headerLength = quint8(table[8]) | (quint8(table[9]) << 8);
        QStringList cells;
        for (int record = 0; record < 2; ++record) {
            // A record is 41 bytes long: one for the deletion mark, which is skipped, and 20 for
            // each of the two fields. Record 1 thus begins 41 bytes after the header and its first
            // cell at 42.
            const QByteArray bytes = table.mid(headerLength + record * 41 + 1, 40);
            cells << QString::fromLatin1(bytes.left(20)).trimmed() << QString::fromLatin1(bytes.mid(20)).trimmed();
        }
        QCOMPARE(cells, (QStringList{QStringLiteral("-0.0001"), QStringLiteral("0.1000000000"),
                                     QStringLiteral("922337203685477.6250"), QStringLiteral("-0.0000100000")}));

        // The CSV and the text table write the same texts as the dBase fields: the scale's digits.
        TVASCIIExport csv;
        Run run(csv, TASCIIExportType::etCSV, &dataset);
        QVERIFY(csv.Execute());
        // The scaled column keeps all four decimals, .6250, because its scale says so. The column
        // without a scale gets only the digits it needs, 0.1, where the dBase field fills up its
        // ten declared decimals.
        QCOMPARE(run.lines(), (QStringList{QStringLiteral("AMOUNT;D"), QStringLiteral("-0.0001;0.1"),
                                           QStringLiteral("922337203685477.6250;-0.00001")}));
        TVASCIIExport text;
        Run textRun(text, TASCIIExportType::etTxt, &dataset);
        QVERIFY(text.Execute());
        QStringList tableCells;
        // Splitting at blanks works because no caption or value here contains one. Empty lines
        // yield nothing, so the line under the captions and the closing one drop out by
        // themselves.
        for (const QString& line : textRun.lines())
            tableCells << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(tableCells, (QStringList{QStringLiteral("AMOUNT"), QStringLiteral("D"), QStringLiteral("-0.0001"),
                                          QStringLiteral("0.1"), QStringLiteral("922337203685477.6250"),
                                          QStringLiteral("-0.00001")}));
    }

    // Numbers written whole take the chosen decimal mark in a CSV or text table; integers, times
    // and user formats stay as they are, and a CSV refuses a mark that is its separator.
    void decimalMarkOfWholeNumbers_data()
    {
        QTest::addColumn<TASCIIExportType>("type");
        QTest::addColumn<QChar>("mark");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QList<QStringList>>("cells"); // empty: refused
        const QList<QStringList> point{{"AMOUNT", "D", "N", "AT"},
                                       {"-0.0001", "0.1", "7", "01:02:03.04"},
                                       {"922337203685477.6250", "-0.00001", "-3", "23:59:59"}};
        // The expected cells with a comma are derived from those with a point. Row 0 holds the
        // captions and is passed over, and only the first two columns are changed: the integer has
        // no mark, and the time 01:02:03.04 must keep its point.
        QList<QStringList> comma = point;
        for (qsizetype row = 1; row < comma.size(); ++row)
            for (qsizetype column = 0; column < 2; ++column)
                comma[row][column].replace(QLatin1Char('.'), QLatin1Char(','));
        QTest::newRow("CSV, point") << TASCIIExportType::etCSV << QChar('.') << QChar(';') << point;
        QTest::newRow("CSV, comma") << TASCIIExportType::etCSV << QChar(',') << QChar(';') << comma;
        // A comma as decimal mark needs another separator, and a tab is as good as a semicolon.
        // The two refused rows further down show that the rule concerns the pair, not the comma: a
        // point is refused as well when it separates the fields.
        QTest::newRow("CSV, comma beside a tab") << TASCIIExportType::etCSV << QChar(',') << QChar('\t') << comma;
        QTest::newRow("text table, comma") << TASCIIExportType::etTxt << QChar(',') << QChar(';') << comma;
        QTest::newRow("CSV, comma that is the separator") << TASCIIExportType::etCSV << QChar(',') << QChar(',')
                                                          << QList<QStringList>{};
        QTest::newRow("CSV, point that is the separator") << TASCIIExportType::etCSV << QChar('.') << QChar('.')
                                                          << QList<QStringList>{};
    }
    void decimalMarkOfWholeNumbers()
    {
        QFETCH(TASCIIExportType, type);
        QFETCH(QChar, mark);
        QFETCH(QChar, separator);
        QFETCH(QList<QStringList>, cells);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("AMOUNT"), TFieldType::ftFloat, 8, 15, 4},
                                          {QStringLiteral("D"), TFieldType::ftFloat, 8},
                                          {QStringLiteral("N"), TFieldType::ftInteger},
                                          {QStringLiteral("AT"), TFieldType::ftTime}});
        dataset.AppendRecord({-0.0001, 0.1, 7, QStringLiteral("01:02:03.04")});
        dataset.AppendRecord({922337203685477.625, -1e-5, -3, QStringLiteral("23:59:59")});
        dataset.Open();
        TVASCIIExport writer;
        Run run(writer, type, &dataset);
        // The German locale would write a comma by itself in the display style. In the exact style
        // the locale has no say, so the rows with a point show that the mark comes from
        // SetDecimalMark alone.
        writer.Formats().SetLocale(QLocale(QLocale::German, QLocale::Germany));
        writer.Formats().SetStyle(data::TFormatStyle::Exact);
        writer.SetCSVComma(separator);
        writer.SetDecimalMark(mark);
        if (cells.isEmpty()) {
            try {
                writer.Execute();
                QFAIL("a decimal mark that is the separator was taken");
            } catch (const data::ExportError& error) {
                QVERIFY2(error.message().contains(QStringLiteral("The decimal mark \"%1\" is the CSV file's field separator").arg(mark)),
                         qPrintable(error.message()));
            }
            // The refusal comes before the file is created. Once written, such a file could not be
            // repaired, as 0,1 would read as two fields.
            QVERIFY(!QFile::exists(run.path));
            return;
        }
        QVERIFY(writer.Execute());
        QVERIFY(writer.WroteWholeDecimals());
        QList<QStringList> written;
        for (const QString& line : run.lines()) {
            // A text table is split at runs of blanks and its empty lines are passed over. A CSV
            // can be split at the bare separator because none of these cells contains it, so none
            // is quoted.
            if (type == TASCIIExportType::etTxt && !line.isEmpty())
                written << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            else if (type == TASCIIExportType::etCSV)
                written << line.split(separator);
        }
        QCOMPARE(written, cells);
    }

    void exactTimes()
    {
        // The last argument counts ten-thousandths of a second. The seconds are written even when
        // zero; the fraction is left out when zero, keeps its leading zeros (1 gives .0001) and
        // loses the trailing ones (5000 gives .5).
        QCOMPARE(data::ExactTimeText(9, 5, 0, 0), QStringLiteral("09:05:00"));
        QCOMPARE(data::ExactTimeText(23, 59, 59, 9999), QStringLiteral("23:59:59.9999"));
        QCOMPARE(data::ExactTimeText(0, 0, 0, 1), QStringLiteral("00:00:00.0001"));
        QCOMPARE(data::ExactTimeText(12, 0, 0, 5000), QStringLiteral("12:00:00.5"));
    }

    // A timestamp before 17 November 1858 (a negative day number) keeps its day and time.
    void timestampsBeforeTheEpoch()
    {
        fb::ColumnInfo column;
        column.sqlType = SQL_TIMESTAMP;
        for (const QDate date : {QDate(1, 1, 1), QDate(1858, 11, 16), QDate(1858, 11, 17), QDate(9999, 12, 31)}) {
            // The key is the day number times the ten-thousandths of a second in a day, 86400
            // times 10000, plus one. For 16 November 1858 the day is -1 and the key -863999999; a
            // division that cuts toward zero would give day 0, so the conversion has to round
            // down. The one extra unit is below a millisecond, hence the time of 0:00.
            const qint64 key = qint64(fb::SqlDate::encodeDate(date)) * 864000000LL + 1;
            const QDateTime stamp = data::SortKeyDateTime(QVariant(key), column);
            QCOMPARE(stamp.date(), date);
            QCOMPARE(stamp.time(), QTime(0, 0));
        }
    }

    // The grid's order over rows in sorted runs merged from temporary files: ties keep the
    // rows' order, NULL first; First 10 counts in the final order, conditions before.
    void gridOrderMergesRuns_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<data::FilterData>>("filters");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("ascending") << true << QList<data::FilterData>{} << QList<int>{3, 7, 11, 10, 1, 4, 2, 6, 0, 5, 8, 9};
        // Descending turns the groups of equal keys around but not the rows inside them: the four
        // rows with key 40 still come as 0, 5, 8, 9. NULL counts as the lowest key, so its rows
        // move to the end.
        QTest::newRow("descending") << false << QList<data::FilterData>{} << QList<int>{0, 5, 8, 9, 2, 6, 1, 4, 10, 3, 7, 11};
        data::FilterData firstThree{.kind = data::FilterKind::FirstTen, .fieldName = QStringLiteral("ID")};
        data::FilterData notEight{.kind = data::FilterKind::Condition, .operation1 = data::FilterOperation::NotEquals,
                                  .value1 = QStringLiteral("8"), .fieldName = QStringLiteral("ID")};
        // Row 8 goes first, which leaves 11 rows, and the first ten of these in descending order
        // are kept, so only row 11 falls off. If First 10 were counted before the condition, only
        // nine rows would remain.
        QTest::newRow("a condition, then First 10") << false << QList<data::FilterData>{notEight, firstThree}
                                                    << QList<int>{0, 5, 9, 2, 6, 1, 4, 10, 3, 7};
    }
    void gridOrderMergesRuns()
    {
        QFETCH(bool, ascending);
        QFETCH(QList<data::FilterData>, filters);
        QFETCH(QList<int>, ids);
        // Rows ID, KEY; KEY NULL for ids 3, 7 and 11.
        fb::ColumnInfo id;
        id.sqlType = SQL_LONG;
        id.length = 4;
        fb::ColumnInfo key = id;
        const data::ResultColumns columns{id, key};
        const QList<std::optional<int>> keys{40, 20, 30, std::nullopt, 20, 40, 30, std::nullopt, 40, 40, 10, std::nullopt};
        // A source that hands out its rows once, in the order they were added. That order is the
        // ids' order, and it is what rows with equal keys are expected to keep.
        struct Rows : data::ExportRowSource {
            QList<data::ExportRow> rows;
            int next = 0;
            bool Next(data::ExportRow& row) override
            {
                if (next >= rows.size())
                    return false;
                row = rows[next++];
                return true;
            }
        };
        auto source = std::make_unique<Rows>();
        for (int n = 0; n < keys.size(); ++n) {
            const qint32 idValue = n;
            // For a NULL key the 0 is only a filler and is not used: the row gets an empty
            // optional instead of a view. The views point at the two locals of this turn of the
            // loop, so the row has to be packed before the turn ends.
            const qint32 keyValue = keys[n].value_or(0);
            data::RawValues values{QByteArrayView(reinterpret_cast<const char*>(&idValue), 4),
                                   keys[n] ? std::optional(QByteArrayView(reinterpret_cast<const char*>(&keyValue), 4)) : std::nullopt};
            source->rows.append({data::JoinCompactRow(values, columns), {}});
        }
        data::ExportQuery query;
        query.columns = columns;
        query.shownColumns = 2;
        // Columns are counted from 0, so the rows are sorted by KEY. Both columns count as shown.
        query.sortColumn = 1;
        query.sortAscending = ascending;
        query.filters = filters;
        // One entry for each filter, in the same order, saying which column it looks at. Both
        // filters of the last row concern ID, column 0.
        for (int i = 0; i < filters.size(); ++i)
            query.filterColumns << 0;
        // One row a run: every row goes through a temporary file and the merge.
        data::GridOrderedRows ordered(std::move(source), query, {}, 1);
        QList<int> order;
        data::ExportRow row;
        while (ordered.Next(row))
            order << int(data::ValueDecoder().value(*data::SplitCompactRow(row.row, columns)[0], id).toLongLong());
        QCOMPARE(order, ids);
        // The count is of rows taken from the source, so it is 12 in every row of the test,
        // including the one whose filters let only ten through.
        QCOMPARE(ordered.RowsRead(), 12);
    }

    // An export's files go in place together, only when complete; a link is followed; a device
    // or a folder is never replaced.
    void exportFilesCommitTogether()
    {
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("t.dbf"));
        const QString memo = dir.filePath(QStringLiteral("t.fpt"));
        {
            QFile old(table);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old table") == 9);
        }
        {
            data::ExportFiles files;
            // The text goes to a file of its own, and the target keeps its old content until
            // Commit. Leaving the block without Commit destroys the object, which must clean up
            // both new files, the one for the existing table and the one for the memo that did not
            // exist.
            files.Create(table).write("new table");
            files.Create(memo).write("new memo");
            // Discarded: the old table stays, no memo, nothing beside them.
        }
        QCOMPARE(readAll(table), QByteArray("old table"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.dbf"});
        {
            data::ExportFiles files;
            files.Create(table).write("new table");
            files.Create(memo).write("new memo");
            files.Commit();
        }
        QCOMPARE(readAll(table), QByteArray("new table"));
        QCOMPARE(readAll(memo), QByteArray("new memo"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"t.dbf", "t.fpt"}));
        // Through a link: the file it names is replaced, the link stays a link.
        const QString link = dir.filePath(QStringLiteral("link.dbf"));
        // Replacing the name that was asked for would turn the link into an ordinary file and
        // leave the real table with its old content. Both are checked after the commit: the link
        // is still a link, and the table has the new text.
        QVERIFY(QFile::link(table, link));
        {
            data::ExportFiles files;
            files.Create(link).write("through the link");
            files.Commit();
        }
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(table), QByteArray("through the link"));
        // Through a chain of links, to a file of another owner: its owner (where this process may
        // give it) and mode stay.
        const QString second = dir.filePath(QStringLiteral("link to link.dbf"));
        // The second link holds a relative name, which counts from the folder of the link and not
        // from the working directory of the process. Following the chain has to resolve it that
        // way.
        QVERIFY(QFile::link(QStringLiteral("link.dbf"), second));
        QCOMPARE(::chmod(QFile::encodeName(table).constData(), 0640), 0);
        // Only a privileged process may give a file to another owner. Without that right the mode
        // is still checked, and the owner is left out of the test instead of making it fail.
        const bool privileged = ::geteuid() == 0;
        if (privileged)
            QCOMPARE(::chown(QFile::encodeName(table).constData(), 65534, 65534), 0);
        {
            data::ExportFiles files;
            files.Create(second).write("through two links");
            files.Commit();
        }
        QVERIFY(QFileInfo(second).isSymLink() && QFileInfo(link).isSymLink());
        QCOMPARE(readAll(table), QByteArray("through two links"));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(table).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
        if (privileged)
            QCOMPARE(QFileInfo(table).ownerId(), uint(65534));
        // A device, a pipe or a folder is refused before anything is written.
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The third name lies in a folder that does not exist. For the pipe the check cannot be
        // made by simply opening it, since opening a pipe for writing waits until someone reads
        // from it.
        for (const QString& refused : {pipe, dir.path(), dir.filePath(QStringLiteral("missing/x.csv"))}) {
            data::ExportFiles files;
            QVERIFY_THROWS_EXCEPTION(data::ExportError, files.Create(refused));
        }
        QVERIFY(!QFileInfo(pipe).isFile());
    }

    // An export of several files whose later file cannot take its name leaves every destination
    // as it was, where the old files cannot be kept through hard links: here the export runs as
    // another user, to whom protected hard links refuse a link to the old page (which that user
    // may write but not read), and the old style sheet, in a shared folder with the sticky bit,
    // is another user's file, which this one may write but not replace. The old page stays,
    // whole, with its owner and mode; so does the old style sheet; nothing is left beside them.
    void aFailedExportKeepsTheOldFilesWhereLinksAreRefused()
    {
        if (::geteuid() != 0)
            QSKIP("acting as another user toward files of this one needs a privileged process");
        constexpr uid_t other = 65534;
        QTemporaryDir dir;
        // A temporary folder is closed to other users when it is made. The other user has to be
        // able to pass through it to reach the two folders inside.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString pages = dir.filePath(QStringLiteral("pages"));
        const QString sheets = dir.filePath(QStringLiteral("sheets"));
        QVERIFY(QDir().mkdir(pages) && QDir().mkdir(sheets));
        // The other user owns the folder of the page and can create and rename files there, so the
        // new page can take its place. In the shared folder the sticky bit allows a file to be
        // replaced only by its owner or the folder's, so the style sheet fails after that.
        QCOMPARE(::chown(QFile::encodeName(pages).constData(), other, other), 0);
        QCOMPARE(::chmod(QFile::encodeName(sheets).constData(), 01777), 0);
        const QString page = pages + QStringLiteral("/p.htm");
        const QString sheet = sheets + QStringLiteral("/s.css");
        // Both files are made before the change of user and so belong to the privileged one. The
        // modes are set by chmod afterwards because the process's own mask could remove bits when
        // a file is created.
        for (const auto& [old, mode] : {std::pair{page, mode_t(0622)}, std::pair{sheet, mode_t(0666)}}) {
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
            file.close();
            QCOMPARE(::chmod(QFile::encodeName(old).constData(), mode), 0);
        }
        QString failure;
        {
            // This thread alone acts on files as the other user (without the privileges of this one).
            ::setfsuid(other);
            ::setfsgid(other);
            // The guard restores both ids on every way out of the block: the end, an exception,
            // and the return hidden in QSKIP. Without it the checks below, and every test after
            // this one, would go on with the other user's rights.
            const auto back = qScopeGuard([] {
                ::setfsuid(0);
                ::setfsgid(0);
            });
            // A trial link, to find out whether the system refuses it. If it is allowed, the
            // situation this test is about cannot arise; the link then disappears together with
            // the temporary folder.
            if (::link(QFile::encodeName(page).constData(), QFile::encodeName(page + QStringLiteral(".link")).constData()) == 0)
                QSKIP("this system lets the other user link to the page (protected hard links are off)");
            try {
                data::ExportFiles files;
                files.Create(page).write("new page");
                files.Create(sheet).write("new sheet");
                files.Commit();
            } catch (const data::ExportError& error) {
                failure = error.message();
            }
        }
        // The failure text is empty if nothing was thrown, so this line also proves that the
        // commit failed. The checks stand outside the block on purpose: the page's mode lets the
        // other user write it but not read it.
        QVERIFY2(failure.contains(QLatin1String("s.css")), qPrintable(failure));
        QCOMPARE(readAll(page), QByteArray("old"));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(page).constData(), &status), 0);
        QCOMPARE(status.st_uid, uid_t(0));
        QCOMPARE(status.st_mode & 07777, mode_t(0622));
        QCOMPARE(readAll(sheet), QByteArray("old"));
        QCOMPARE(QDir(pages).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("p.htm")});
        QCOMPARE(QDir(sheets).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("s.css")});
    }

    // On a file system without hard links, swaps or modes (FAT, FUSE), an export over existing
    // files puts each new file in place, and one that cannot take its place puts back every old
    // file whole, with nothing left beside them.
    void anExportOnAFatFileSystemReplacesOrKeepsTheOldFiles()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("p.htm"));
        const QString sheet = dir.filePath(QStringLiteral("s.css"));
        for (const QString& old : {page, sheet}) {
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
        }
        QString failure;
        QString placed;
        QByteArray kept;
        QStringList left;
        // Both exports run inside the callback, and their results are only collected there and
        // compared afterwards. A failed check inside would merely return from the callback, and
        // the second export would be lost with it.
        QVERIFY(testsupport::RunOnAFatFileSystem([&] {
            try {
                data::ExportFiles files;
                files.Create(page).write("new page");
                // The style sheet's file goes before it can take its place.
                QFile::remove(files.Create(sheet).fileName());
                files.Commit();
            } catch (const data::ExportError& error) {
                failure = error.message();
            }
            kept = readAll(page) + '|' + readAll(sheet);
            left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            try {
                data::ExportFiles files;
                files.Create(page).write("new page");
                files.Create(sheet).write("new sheet");
                files.Commit();
            } catch (const data::ExportError& error) {
                placed = error.message();
            }
        }));
        QVERIFY2(failure.contains(QLatin1String("s.css")), qPrintable(failure));
        QCOMPARE(kept, QByteArray("old|old"));
        QCOMPARE(left, (QStringList{QStringLiteral("p.htm"), QStringLiteral("s.css")}));
        // Still empty, so the second export threw nothing. It also shows that the failed one left
        // nothing behind that could stand in the way of the next.
        QCOMPARE(placed, QString());
        QCOMPARE(readAll(page), QByteArray("new page"));
        QCOMPARE(readAll(sheet), QByteArray("new sheet"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{QStringLiteral("p.htm"), QStringLiteral("s.css")}));
    }

    // What an export must not replace is refused before anything is written, and again when
    // the files are put in place: a read-only file (even for a privileged process), a file that
    // a database engine has open (the database the export reads, say), through a link as well.
    void exportFilesLeaveWhatMustStay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("atCommit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "read-only" << false << "it is read-only";
        QTest::newRow("link to a read-only file") << "link" << false << "it is read-only";
        QTest::newRow("file an engine holds open") << "locked" << false << "it is in use";
        QTest::newRow("made read-only during the export") << "read-only" << true << "it is read-only";
        QTest::newRow("opened by an engine during the export") << "locked" << true << "it is in use";
    }
    void exportFilesLeaveWhatMustStay()
    {
        QFETCH(QString, kind);
        QFETCH(bool, atCommit);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("kept.csv"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        // The export is told this name, while the protection is put on the target. For a link the
        // two differ, and the refusal has to look at the file behind the link, not at the link
        // itself.
        const QString named = kind == QLatin1String("link") ? dir.filePath(QStringLiteral("link.csv")) : target;
        if (named != target)
            QVERIFY(QFile::link(target, named));
        // Declared outside the try block so that the protection is still in force when the files
        // are compared below, after the exception has been handled.
        testsupport::ProtectedFile kept;
        const auto protect = [&] {
            QVERIFY(kept.protect(target, kind == QLatin1String("locked") ? testsupport::ProtectedFile::By::Engine
                                                                        : testsupport::ProtectedFile::By::ReadOnlyMode));
        };
        if (!atCommit)
            protect();
        try {
            data::ExportFiles files;
            files.Create(named).write("new");
            // Here Create has already accepted the file and written the new text, and only then is
            // the target protected. A check made at the start alone would miss it, so Commit has
            // to look again.
            if (atCommit)
                protect();
            files.Commit();
            QFAIL("the file was replaced");
        } catch (const data::ExportError& error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        QCOMPARE(readAll(target), QByteArray("old"));
        QCOMPARE(QFileInfo(named).isSymLink(), named != target);
        // Counts every entry, hidden ones included: the kept file alone, or the file and its link.
        // One more would be a new file that the refused export left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), named != target ? 2 : 1);
    }

    // "linkdir/../x.csv" is the x.csv beside the link's target, as the system resolves the name
    // (realpath of its folder): the export is written there, also where the link leads to another
    // file system, and the x.csv beside the link stays as it was.
    void anExportThroughALinkAndDotsWritesTheFileTheSystemNames_data()
    {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::newRow("same file system") << false;
        QTest::newRow("link to another file system") << true;
    }
    void anExportThroughALinkAndDotsWritesTheFileTheSystemNames()
    {
        QFETCH(bool, otherFileSystem);
        // Optional, so that the second file system is set up only for the row that needs it. It
        // lives until the end of the test, since the export and the comparisons both use files on
        // it.
        std::optional<testsupport::FullDisk> elsewhere;
        if (otherFileSystem) {
            elsewhere.emplace("size=1m");
            if (!elsewhere->reason().isEmpty())
                QSKIP(qPrintable(elsewhere->reason()));
        }
        TVASCIIExport writer;
        Run plain(writer, TASCIIExportType::etCSV);
        QVERIFY(writer.Execute());
        // The same writer first exports under a plain name. These bytes are the measure for the
        // second export, which differs in nothing but the file name.
        const QByteArray expected = plain.bytes();
        QVERIFY(!expected.isEmpty());
        const QString sub = otherFileSystem ? elsewhere->filePath(QStringLiteral("sub")) : plain.dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(sub + QStringLiteral("/deep")));
        // The link leads to sub/deep, so going up from it ends in sub. Shortening the name as text
        // would strike out "linkdir/.." and arrive at the x.csv beside the link, which is why an
        // old file is placed there.
        QVERIFY(QFile::link(sub + QStringLiteral("/deep"), plain.dir.filePath(QStringLiteral("linkdir"))));
        const QString beside = plain.dir.filePath(QStringLiteral("x.csv"));
        {
            QFile old(beside);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        writer.SetFileName(plain.dir.filePath(QStringLiteral("linkdir/../x.csv")));
        QVERIFY(writer.Execute());
        QCOMPARE(readAll(sub + QStringLiteral("/x.csv")), expected);
        QCOMPARE(readAll(beside), QByteArray("old"));
        QCOMPARE(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("x.csv")});
    }

    // A full disk is named as such, not as an unknown error, and the old file stays: a value
    // larger than any buffer, and many short rows, where the disk takes the last buffer's write
    // only in part (which leaves no error number), in CSV, text and HTML.
    void aFullDiskSaysSo_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("rows");
        QTest::newRow("one long memo, CSV") << "csv" << 1;
        QTest::newRow("many short rows, CSV") << "csv" << 6000;
        QTest::newRow("many short rows, text") << "txt" << 6000;
        QTest::newRow("many short rows, HTML") << "html" << 6000;
    }
    void aFullDiskSaysSo()
    {
        QFETCH(QString, format);
        QFETCH(int, rows);
        const testsupport::FullDisk disk;
        if (!disk.reason().isEmpty())
            QSKIP(qPrintable(disk.reason()));
        const QString target = disk.filePath(QStringLiteral("full.") + format);
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        kito::TkitoMemoryDataSet dataset(QList<kito::TkitoFieldDef>{{QStringLiteral("NOTES"), kito::TFieldType::ftMemo}});
        for (int row = 0; row < rows; ++row)
            dataset.AppendRecord({rows == 1 ? QString(200000, QLatin1Char('x')) : QStringLiteral("row %1 of some notes").arg(row)});
        dataset.Open();
        TVASCIIExport text;
        data::TVHTMLExport html;
        // Both writers exist in every row and the reference picks one, so that the rest of the
        // test is the same for both. The export type set below has no meaning for the HTML writer
        // and is set on the other one regardless.
        data::TVExport& writer = format == u"html" ? static_cast<data::TVExport&>(html) : text;
        text.SetExportType(format == u"csv" ? TASCIIExportType::etCSV : TASCIIExportType::etTxt);
        writer.SetDataset(&dataset);
        writer.ExportedFields() = QStringList{QStringLiteral("NOTES")};
        writer.SetFileName(target);
        try {
            writer.Execute();
            QFAIL("the full disk was not reported");
        } catch (const data::ExportError& error) {
            // In Qt's words or the system's, which speak the locale's language.
            QVERIFY2(error.message().contains(QLatin1String("No space left on device"))
                         || error.message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                     qPrintable(error.message()));
        }
        QCOMPARE(readAll(target), QByteArray("old"));
    }

    void codePages()
    {
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftString}});
        dataset.AppendRecord({QStringLiteral("Grüße")});
        dataset.Open();
        TVASCIIExport writer;
        Run run(writer, TASCIIExportType::etCSV, &dataset);
        QVERIFY(writer.Execute());
        // The literal is broken before the e because a hexadecimal escape takes every digit that
        // follows, and e is one: the escape would otherwise read 9fe. In UTF-8 ü and ß take two
        // bytes each; in ISO-8859-1, further down, one.
        QCOMPARE(run.bytes(), QByteArray("V\r\n\"Gr\xc3\xbc\xc3\x9f" "e\"\r\n"));
        writer.SetCodePage(QStringLiteral("ISO-8859-1"));
        QVERIFY(writer.Execute());
        QCOMPARE(run.bytes(), QByteArray("V\r\n\"Gr\xfc\xdf" "e\"\r\n"));
        writer.SetCodePage(QStringLiteral("no such code page"));
        // An unknown name is an error and not a reason to fall back to some other encoding. The
        // file from the export before is untouched by it, as the last comparison of this test
        // shows.
        QVERIFY_THROWS_EXCEPTION(data::ExportError, writer.Execute());
        // A character the code page lacks stops the export; it is never written as "?".
        kito::TkitoMemoryDataSet cyrillic({{QStringLiteral("V"), TFieldType::ftString}});
        cyrillic.AppendRecord({QStringLiteral("Жук")});
        cyrillic.Open();
        writer.SetDataset(&cyrillic);
        writer.SetCodePage(QStringLiteral("ISO-8859-1"));
        try {
            writer.Execute();
            QFAIL("an unwritable character was written");
        } catch (const data::ExportError& error) {
            // The message names the character by its code, U+0416 for the first letter of the
            // word, so that it can be found in the data even where it cannot be displayed.
            QVERIFY2(error.message().contains(QStringLiteral("U+0416")), qPrintable(error.message()));
        }
        QCOMPARE(run.bytes(), QByteArray("V\r\n\"Gr\xfc\xdf" "e\"\r\n"));
    }

    void writesToADevice()
    {
        auto dataset = customers();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TVASCIIExport writer;
        writer.SetDataset(dataset.get());
        // No file name is set in this test: with an output device the check for one does not
        // apply. The buffer must already be open for writing when the export starts.
        writer.SetOutputDevice(&buffer);
        writer.SetExportType(TASCIIExportType::etSYLK);
        writer.ExportedFields() = QStringList{"ID"};
        QVERIFY(writer.Execute());
        // Numbers are typed cells, NULL no cell.
        QCOMPARE(buffer.data(), QByteArray("ID;PVASCIIEXPORT\r\nP;Pyyyy\\-mm\\-dd\r\nP;Phh:mm:ss\r\nP;Phh:mm:ss.0000\r\n"
                                           "P;Pyyyy\\-mm\\-dd\\ hh:mm:ss\r\nP;Pyyyy\\-mm\\-dd\\ hh:mm:ss.0000\r\n"
                                           "C;X1;Y1;K\"ID\"\r\nC;X1;Y2;K1\r\nC;X1;Y3;K1234\r\nE\r\n"));
    }

    void hexIniFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("colours.htf"));
        {
            data::THexIniFile ini(path);
            // A hexadecimal value is padded to six digits, the usual length of a colour, and grows
            // when it needs more, as the eight digits of the next one do. WriteInteger stays
            // decimal, so that -3 keeps its sign.
            ini.WriteHex(QStringLiteral("HTML options"), QStringLiteral("Body color"), 255);
            ini.WriteHex(QStringLiteral("HTML options"), QStringLiteral("Wide"), 0x12345678);
            ini.WriteInteger(QStringLiteral("HTML options"), QStringLiteral("Border"), -3);
            ini.WriteString(QStringLiteral("HTML options"), QStringLiteral("Bad"), QStringLiteral("0xzz"));
            ini.UpdateFile();
        }
        QVERIFY(readAll(path).contains("[HTML options]\nBody color=0x0000ff\nWide=0x12345678\nBorder=-3\n"));
        // A second object reads the file back from the disk, so the values cannot come from the
        // memory of the first. ReadInteger accepts both notations, hexadecimal by its 0x and
        // decimal.
        const data::THexIniFile ini(path);
        QCOMPARE(ini.ReadInteger(QStringLiteral("HTML options"), QStringLiteral("Body color")), 255);
        QCOMPARE(ini.ReadInteger(QStringLiteral("HTML options"), QStringLiteral("Wide")), 0x12345678);
        QCOMPARE(ini.ReadInteger(QStringLiteral("HTML options"), QStringLiteral("Border")), -3);
        // 0xzz begins like a hexadecimal number but has no valid digit, and the caller's default
        // is returned for it, just as for a key that is not there.
        QCOMPARE(ini.ReadInteger(QStringLiteral("HTML options"), QStringLiteral("Bad"), 7), 7);
        QCOMPARE(ini.ReadInteger(QStringLiteral("HTML options"), QStringLiteral("Missing"), 9), 9);
    }

    void insertAtShiftsTheTail_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::newRow("start") << qint64(0);
        // An odd position deep in the file, so that the tail to be moved neither starts at a round
        // offset nor has a round length. The tail is 748575 bytes long here and 0 in the row
        // "end".
        QTest::newRow("inside, across chunks") << qint64(300001);
        QTest::newRow("end") << qint64(1 << 20);
    }
    void insertAtShiftsTheTail()
    {
        QFETCH(qint64, position);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        QByteArray content(1 << 20, Qt::Uninitialized);
        // The letters repeat every 26 bytes, and i / 251 shifts that pattern by one more letter
        // every 251 bytes. A chunk that was moved to the wrong place, even by a multiple of 26,
        // would therefore not match.
        for (int i = 0; i < content.size(); ++i)
            content[i] = char('a' + (i * 7 + i / 251) % 26);
        const QByteArray inserted("<inserted>");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
            data::TVExportStream stream(file, path);
            stream.WriteBytes(content);
            stream.InsertAt(position, inserted);
            // After an insertion the stream stands at the end of the whole file, not behind the
            // inserted text. The "!" written next must for that reason come out last and overwrite
            // nothing of the moved tail.
            QCOMPARE(stream.Position(), content.size() + inserted.size());
            stream.WriteText(QStringLiteral("!"));
            stream.Close();
        }
        QCOMPARE(readAll(path), content.left(position) + inserted + content.mid(position) + "!");
    }
};

QTEST_GUILESS_MAIN(ExportTest)
#include "tst_export.moc"
