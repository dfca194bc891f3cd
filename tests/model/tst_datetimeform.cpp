// A date or time typed or pasted is read by the masks the grid shows it with first, then as
// ISO 8601 or a plain time; any other text is no value, whatever the locale.
#include "model/DateTimeForm.h"

#include <QtTest>

using model::DateTimeForm;
using model::TemporalKind;

// QTest keeps the values of a data row as QVariant, so the enum has to be a known metatype for
// addColumn and QFETCH to accept it.
Q_DECLARE_METATYPE(model::TemporalKind)

namespace {

// Joins the two masks with a blank to make the timestamp mask, so in these rows a timestamp
// follows the same day and month order as a date. theColumnsOwnMaskDecides builds its form
// directly because it needs a different one.
DateTimeForm formOf(const QString& dateMask, const QString& timeMask = QStringLiteral("hh:mm:ss"))
{
    return DateTimeForm(dateMask, timeMask, dateMask + QLatin1Char(' ') + timeMask);
}

// Turns the optional result into text so that a refusal can stand in the same column as a value.
// Accepted values show the full stamp with four fraction digits, which makes a lost fraction or a
// wrong date visible.
QString read(const DateTimeForm& form, const QString& text, TemporalKind kind)
{
    const auto stamp = form.read(text, kind);
    return stamp ? stamp->toString() : QStringLiteral("(none)");
}

} // namespace

// The table-driven test covers one text under one set of masks, row by row. The other two cover
// what a single row cannot show: one text read differently by kind, and the wording offered when a
// text is refused.
class DateTimeFormTest : public QObject {
    Q_OBJECT
private slots:
    void readsByTheMaskFirst_data()
    {
        QTest::addColumn<QString>("dateMask");
        QTest::addColumn<QString>("timeMask");
        QTest::addColumn<TemporalKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto date = TemporalKind::Date;
        const auto time = TemporalKind::Time;
        const auto stamp = TemporalKind::Timestamp;
        const QString hms = QStringLiteral("hh:mm:ss");
        // This row and the next read the same text. The mask alone decides whether 03/04/2024 is 3
        // April or 4 March.
        QTest::newRow("day first") << "dd/mm/yyyy" << hms << date << "03/04/2024" << "2024-04-03 00:00:00.0000";
        QTest::newRow("month first") << "mm/dd/yyyy" << hms << date << "03/04/2024" << "2024-03-04 00:00:00.0000";
        QTest::newRow("dotted") << "dd.mm.yyyy" << hms << date << "03.04.2024" << "2024-04-03 00:00:00.0000";
        QTest::newRow("single digits") << "dd/mm/yyyy" << hms << date << " 3/4/2024 " << "2024-04-03 00:00:00.0000";
        QTest::newRow("ISO beside the mask") << "dd/mm/yyyy" << hms << date << "2024-04-03" << "2024-04-03 00:00:00.0000";
        // Under a day-first mask this would be month 13. It is refused and not read again as 13
        // April, because a silent change of order would make other dates ambiguous.
        QTest::newRow("thirteenth month") << "dd/mm/yyyy" << hms << date << "04/13/2024" << "(none)";
        QTest::newRow("day 13 under month first") << "mm/dd/yyyy" << hms << date << "13/04/2024" << "(none)";
        QTest::newRow("31 February") << "dd.mm.yyyy" << hms << date << "31.02.2024" << "(none)";
        // Dots mean day first even beside a month-first mask, so this is 3 April, while the same
        // digits with slashes would be 4 March.
        QTest::newRow("full stops are day first") << "mm/dd/yyyy" << hms << date << "03.04.2024" << "2024-04-03 00:00:00.0000";
        QTest::newRow("dashes not in year order") << "dd/mm/yyyy" << hms << date << "03-04-2024" << "(none)";
        // A time typed after a date is refused, not cut off, so nothing that was typed is lost
        // unnoticed.
        QTest::newRow("a time on a date") << "dd/mm/yyyy" << hms << date << "03/04/2024 10:00" << "(none)";
        // Even where the mask shows two digits the year has to be typed with four, since 24 does
        // not say which century. The next row has the same mask and is accepted.
        QTest::newRow("two-digit year") << "dd/mm/yy" << hms << date << "03/04/24" << "(none)";
        QTest::newRow("two-digit year mask, four typed") << "dd/mm/yy" << hms << date << "03/04/2024"
                                                         << "2024-04-03 00:00:00.0000";
        QTest::newRow("quoted literal") << "dd 'de' mm yyyy" << hms << date << "03 de 04 2024" << "2024-04-03 00:00:00.0000";
        QTest::newRow("stamp by mask") << "dd/mm/yyyy" << hms << stamp << "03/04/2024 10:11:12"
                                       << "2024-04-03 10:11:12.0000";
        QTest::newRow("stamp with fraction") << "dd/mm/yyyy" << hms << stamp << "03/04/2024 10:11:12.1234"
                                             << "2024-04-03 10:11:12.1234";
        QTest::newRow("stamp date alone") << "mm/dd/yyyy" << hms << stamp << "03/04/2024" << "2024-03-04 00:00:00.0000";
        // Seconds that were not typed count as zero.
        QTest::newRow("stamp ISO with T") << "dd/mm/yyyy" << hms << stamp << "2024-04-03T10:11" << "2024-04-03 10:11:00.0000";
        QTest::newRow("stamp 25 o'clock") << "dd/mm/yyyy" << hms << stamp << "03/04/2024 25:00:00" << "(none)";
        // Four fraction digits are the limit: .1234 is kept in the row above, while .12345 is
        // refused and not rounded.
        QTest::newRow("stamp five fraction digits") << "dd/mm/yyyy" << hms << stamp << "03/04/2024 10:11:12.12345"
                                                    << "(none)";
        // A time alone is carried on the date 1899-12-30. The .5 is a decimal fraction, so it
        // becomes .5000 and not .0005.
        QTest::newRow("time by mask") << "dd/mm/yyyy" << hms << time << "10:11:12.5" << "1899-12-30 10:11:12.5000";
        QTest::newRow("time hours and minutes") << "dd/mm/yyyy" << "hh:nn" << time << "10:11" << "1899-12-30 10:11:00.0000";
        // The mask sets the order and the separators but does not limit the precision: seconds and
        // a fraction are taken although hh:nn shows neither.
        QTest::newRow("time mask without seconds, seconds shown") << "dd/mm/yyyy" << "hh:nn" << time << "10:11:12.25"
                                                                  << "1899-12-30 10:11:12.2500";
        QTest::newRow("time dotted mask") << "dd/mm/yyyy" << "hh.nn.ss" << time << "10.11.12" << "1899-12-30 10:11:12.0000";
        // The mask shows three fraction digits, yet the fourth is kept.
        QTest::newRow("time milliseconds mask") << "dd/mm/yyyy" << "hh:nn:ss.zzz" << time << "10:11:12.1234"
                                                << "1899-12-30 10:11:12.1234";
        QTest::newRow("time 60 minutes") << "dd/mm/yyyy" << hms << time << "10:60" << "(none)";
        QTest::newRow("time is no date") << "dd/mm/yyyy" << hms << time << "03/04/2024" << "(none)";
        // Blanks around a text are ignored, so a text of blanks alone is empty and gives no value.
        QTest::newRow("empty") << "dd/mm/yyyy" << hms << date << "  " << "(none)";
    }
    void readsByTheMaskFirst()
    {
        QFETCH(QString, dateMask);
        QFETCH(QString, timeMask);
        QFETCH(TemporalKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(read(formOf(dateMask, timeMask), text, kind), expected);
    }

    // A date and time mask of its own decides before the date mask.
    void theColumnsOwnMaskDecides()
    {
        // The date mask is day first and the timestamp mask month first. The same 03/04/2024 is
        // therefore 3 April as a date and 4 March as a timestamp, even when no time is typed with
        // it.
        const DateTimeForm form(QStringLiteral("dd/mm/yyyy"), QStringLiteral("hh:mm:ss"),
                                QStringLiteral("mm/dd/yyyy hh:mm:ss"));
        QCOMPARE(read(form, QStringLiteral("03/04/2024"), TemporalKind::Date), QStringLiteral("2024-04-03 00:00:00.0000"));
        QCOMPARE(read(form, QStringLiteral("03/04/2024 01:02:03"), TemporalKind::Timestamp),
                 QStringLiteral("2024-03-04 01:02:03.0000"));
        QCOMPARE(read(form, QStringLiteral("03/04/2024"), TemporalKind::Timestamp), QStringLiteral("2024-03-04 00:00:00.0000"));
        // A text of the timestamp's own shape is no other mask's to read: 13/04 is no day there.
        QCOMPARE(read(form, QStringLiteral("13/04/2024"), TemporalKind::Timestamp), QStringLiteral("(none)"));
    }

    void aRefusalNamesTheFormsTaken()
    {
        // The mask has yy, yet the refusal asks for dd.mm.yyyy, because a two-digit year is just
        // what was refused.
        const DateTimeForm form = formOf(QStringLiteral("dd.mm.yy"));
        QCOMPARE(form.refusal(QStringLiteral("3/4/24"), TemporalKind::Date),
                 QStringLiteral("\"3/4/24\" is not a date: type it as dd.mm.yyyy or yyyy-mm-dd."));
        // The dotted form is listed as a third choice here because the mask is not dotted itself.
        // In the message above it is the mask, so it appears once.
        QCOMPARE(formOf(QStringLiteral("mm/dd/yyyy")).forms(TemporalKind::Date),
                 QStringLiteral("mm/dd/yyyy, yyyy-mm-dd or dd.mm.yyyy"));
        QVERIFY(form.refusal(QStringLiteral("x"), TemporalKind::Time).contains(QStringLiteral("hh:mm:ss")));
    }
};

QTEST_GUILESS_MAIN(DateTimeFormTest)
#include "tst_datetimeform.moc"
