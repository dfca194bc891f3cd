// Edge values of each kind through every text a cell's value becomes: the printed report, the
// export's exact text and the INSERT script's literal, in the C and a German default locale.
#include "data/CompactRow.h"
#include "data/InsertScriptWriter.h"
#include "data/ReportLayout.h"
#include "data/TVExport.h"
#include "fb/SqlDate.h"
#include "fb/TimeOfDay.h"
#include "kito/Numeric.h"
#include "kito/TextUtils.h"

#include <QtTest>

#include <limits>

using kito::TFieldType;

namespace {

// Sets the default locale for one scope and puts the previous one back.
class DefaultLocale {
public:
    // The new default goes in after m_previous has taken the old one, because members are
    // initialised before the constructor's body runs.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    // A default-constructed QLocale copies the default locale of that moment, so this needs no
    // initialiser of its own. Setting it in the constructor's body after setDefault would keep the
    // new locale and restore nothing.
    QLocale m_previous;
};

// The number is value times ten to the power of scale, so the largest qint64 with scale -4 stands
// for 922337203685477.5807. No double takes part, which would lose the last digits.
QVariant exact(qint64 value, int scale)
{
    return QVariant::fromValue(kito::Numeric{value, scale});
}

// Gives the value's memory as it lies, in the machine's own byte order, which is how the rows
// below hand numbers to the decoder. The array takes a copy, so it outlives the parameter; the
// type must be a plain number, not one with pointers inside.
template <typename T>
QByteArray bytesOf(T value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

QByteArray storedDate(const QDate& date)
{
    return bytesOf(fb::SqlDate::encodeDate(date));
}

// The cast fixes the width to the four bytes of a stored TIME. It counts ten-thousandths of a
// second from midnight, so 23:59:59.9999 is 86399 * 10000 + 9999 = 863999999.
QByteArray storedTime(int hour, int minute, int second, int tenThousandths)
{
    return bytesOf(ISC_TIME(fb::TimeOfDay::fromParts(hour, minute, second, tenThousandths).fractions));
}

} // namespace

// Both tests run their rows in two locales because a German default writes a decimal comma and
// other digit groups. The expected texts do not differ between the two, so a conversion that picks
// up the default locale fails in the de_DE rows.
class tst_cellvaluetext : public QObject {
    Q_OBJECT

private slots:
    // The subnormal row holds 2 to the power of -1074. Its shortest text that reads back is
    // 5e-324, which is printed and exported, while the script must spell the value as a product
    // with POWER.
    void edgeValues_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("exported");
        QTest::addColumn<QString>("literal");
        // The NUL stands in the middle on purpose: a step that handled the text as a C string
        // would drop the "end" behind it.
        const QString text = QStringLiteral("it's \"quoted\"\r\n") + QChar(0) + QStringLiteral("end");
        for (const QString& locale : {QStringLiteral("C"), QStringLiteral("de_DE")}) {
            // A lambda with a deduced return type would return a copy of the QTestData that addRow
            // refers to, so this one returns its address and the rows dereference it. The locale
            // in the name keeps the two passes apart, as in "null, de_DE".
            const auto row = [&](const char* name) { return &QTest::addRow("%s, %s", name, qPrintable(locale)); };
            *row("largest NUMERIC(18,4)") << locale << int(TFieldType::ftBCD)
                                          << exact(std::numeric_limits<qint64>::max(), -4)
                                          << "922337203685477.5807" << "922337203685477.5807"
                                          << "922337203685477.5807";
            *row("smallest NUMERIC(18,4)") << locale << int(TFieldType::ftBCD)
                                           << exact(std::numeric_limits<qint64>::min(), -4)
                                           << "-922337203685477.5808" << "-922337203685477.5808"
                                           << "-922337203685477.5808";
            *row("small negative NUMERIC") << locale << int(TFieldType::ftBCD) << exact(-5, -4) << "-0.0005"
                                           << "-0.0005" << "-0.0005";
            *row("negative zero") << locale << int(TFieldType::ftFloat) << QVariant(-0.0) << "-0" << "-0" << "-0e0";
            *row("subnormal double") << locale << int(TFieldType::ftFloat)
                                     << QVariant(std::numeric_limits<double>::denorm_min()) << "5e-324" << "5e-324"
                                     << "(1e0 * POWER(2e0, -1074))";
            *row("first date") << locale << int(TFieldType::ftDate) << QVariant(QDate(1, 1, 1)) << "01.01.0001"
                               << "0001-01-01" << "'01/01/0001'";
            *row("last timestamp") << locale << int(TFieldType::ftDateTime)
                                   << QVariant(QStringLiteral("9999-12-31 23:59:59.9999"))
                                   << "31.12.9999 23:59:59.9999" << "9999-12-31 23:59:59.9999"
                                   << "'12/31/9999 23:59:59.9999'";
            *row("null") << locale << int(TFieldType::ftString) << QVariant() << "" << "" << "NULL";
            *row("quotes, line end and NUL") << locale << int(TFieldType::ftString) << QVariant(text)
                                             << kito::VisibleControlCharacters(text) << text
                                             << "'it''s \"quoted\"' || ASCII_CHAR(13) || '\n' || ASCII_CHAR(0) || 'end'";
        }
    }
    void edgeValues()
    {
        QFETCH(QString, locale);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, printed);
        QFETCH(QString, exported);
        QFETCH(QString, literal);
        // The guard needs a name: a temporary would put the old locale back before the first
        // conversion. A failing QCOMPARE returns from the function, and the destructor restores
        // the locale on that way out too.
        const DefaultLocale guard{QLocale(locale)};
        QCOMPARE(data::PrintCellText(TFieldType(type), value), printed);
        QCOMPARE(data::TVExport::ExactNumberText(data::TVExport::ExactValueOf(TFieldType(type), value)), exported);
        QCOMPARE(data::InsertScriptWriter::ValueLiteral(TFieldType(type), value, false), literal);
    }

    // The text of a value as the result column stores it: what the grid's filters match.
    void storedValueText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("subType");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        // The literal's length comes from the array, not from a search for a NUL, so "end" stays
        // in. The escape is one zero byte, because the "e" after it is no octal digit.
        const QByteArray text = QByteArrayLiteral("it's \"quoted\"\r\n\0end");
        for (const QString& locale : {QStringLiteral("C"), QStringLiteral("de_DE")}) {
            const auto row = [&](const char* name) { return &QTest::addRow("%s, %s", name, qPrintable(locale)); };
            *row("largest NUMERIC(18,4)") << locale << SQL_INT64 << -4 << 0
                                          << bytesOf(std::numeric_limits<qint64>::max()) << "922337203685477.5807";
            *row("smallest NUMERIC(18,4)") << locale << SQL_INT64 << -4 << 0
                                           << bytesOf(std::numeric_limits<qint64>::min()) << "-922337203685477.5808";
            *row("smallest BIGINT") << locale << SQL_INT64 << 0 << 0 << bytesOf(std::numeric_limits<qint64>::min())
                                    << "-9223372036854775808";
            *row("negative zero") << locale << SQL_DOUBLE << 0 << 0 << bytesOf(-0.0) << "-0";
            *row("subnormal double") << locale << SQL_DOUBLE << 0 << 0
                                     << bytesOf(std::numeric_limits<double>::denorm_min()) << "5e-324";
            *row("subnormal float") << locale << SQL_FLOAT << 0 << 0
                                    << bytesOf(std::numeric_limits<float>::denorm_min()) << "1e-45";
            *row("first date") << locale << SQL_TYPE_DATE << 0 << 0 << storedDate(QDate(1, 1, 1)) << "0001-01-01";
            *row("last time") << locale << SQL_TYPE_TIME << 0 << 0 << storedTime(23, 59, 59, 9999) << "23:59:59.9999";
            *row("last timestamp") << locale << SQL_TIMESTAMP << 0 << 0
                                   << storedDate(QDate(9999, 12, 31)) + storedTime(23, 59, 59, 9999)
                                   << "9999-12-31 23:59:59.9999";
            *row("boolean") << locale << SQL_BOOLEAN << 0 << 0 << QByteArray(1, '\1') << "TRUE";
            *row("quotes, line end and NUL") << locale << SQL_VARYING << 0 << 0 << text << QString::fromUtf8(text);
            *row("octets") << locale << SQL_TEXT << 0 << 1 << QByteArray("\0\xff", 2) << "00ff";
            *row("BLOB id") << locale << SQL_BLOB << 0 << 0 << QByteArray(8, '\7') << "";
        }
    }
    void storedValueText()
    {
        QFETCH(QString, locale);
        QFETCH(int, sqlType);
        QFETCH(int, scale);
        QFETCH(int, subType);
        QFETCH(QByteArray, raw);
        QFETCH(QString, text);
        const DefaultLocale guard{QLocale(locale)};
        // Only the fields set here describe the column. Scale -4 puts the point before the last
        // four digits, and sub type 1 on a text column makes it octets, so the bytes 00 and FF
        // read "00ff". A timestamp's raw value is its date's bytes followed by its time's.
        fb::ColumnInfo column;
        column.sqlType = sqlType;
        column.scale = scale;
        column.subType = subType;
        column.length = int(raw.size());
        QCOMPARE(data::ValueDecoder().text(raw, column), text);
    }
};

// Nothing here draws, so the run needs no GUI application and no display.
QTEST_GUILESS_MAIN(tst_cellvaluetext)
#include "tst_cellvaluetext.moc"
