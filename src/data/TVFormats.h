#pragma once
// The display formats of the export writers by field kind, and the locale whose separators the
// patterns write. Defaults come from that locale (the system's unless one is given); setting a
// format to an empty string restores its default, except the two Boolean texts, which stay empty.
//
// Two styles of defaults. Display (documents meant to be read by people: HTML, RTF, LaTeX) groups
// thousands and rounds to two decimals. Exact (files meant for other programs: CSV, text, DIF,
// SYLK, XML, dBase, Excel, the clipboard) keeps every value whole: an empty number format writes
// integers whole, exact numbers in their column's scale and doubles in the shortest text that
// reads back as the same double, always with "." and never grouped; an empty time format writes
// hh:nn:ss and the fraction of a second when there is one. Dates and times default to ISO 8601 in
// both styles (yyyy-mm-dd, hh:nn:ss), which read alike in every locale; no pattern drops a
// fraction of a second (FormatDatePattern).
#include "ExportPatterns.h"

#include <QLocale>
#include <QString>

namespace data {

enum class TFormatStyle { Display, Exact };

class TVFormats {
public:
    explicit TVFormats(const QLocale& locale = QLocale::system(), TFormatStyle style = TFormatStyle::Display);

    const QLocale& Locale() const { return m_locale; }
    const PatternLocale& Separators() const { return m_separators; }
    // Takes the locale and resets every format to its default.
    void SetLocale(const QLocale& locale);
    TFormatStyle Style() const { return m_style; }
    // Takes the style and resets every format to its default.
    void SetStyle(TFormatStyle style);
    // The separators of the exact number texts: "." whatever the locale.
    static const PatternLocale& ExactSeparators();
    // Copies the eight formats through their setters; the locale stays.
    void Assign(const TVFormats& other);

    QString IntegerFormat() const { return m_integerFormat; }
    QString FloatFormat() const { return m_floatFormat; }
    QString CurrencyFormat() const { return m_currencyFormat; }
    QString DateFormat() const { return m_dateFormat; }
    QString TimeFormat() const { return m_timeFormat; }
    QString DateTimeFormat() const { return m_dateTimeFormat; }
    QString BooleanTrue() const { return m_booleanTrue; }
    QString BooleanFalse() const { return m_booleanFalse; }

    void SetIntegerFormat(const QString& format);
    void SetFloatFormat(const QString& format);
    void SetCurrencyFormat(const QString& format);
    void SetDateFormat(const QString& format);
    void SetTimeFormat(const QString& format);
    void SetDateTimeFormat(const QString& format);
    void SetBooleanTrue(const QString& text) { m_booleanTrue = text; }
    void SetBooleanFalse(const QString& text) { m_booleanFalse = text; }

private:
    QString defaultCurrencyFormat() const;
    QString defaultIntegerFormat() const;
    QString defaultDateFormat() const;
    QString defaultTimeFormat() const;
    QString defaultDateTimeFormat() const;

    QLocale m_locale;
    TFormatStyle m_style = TFormatStyle::Display;
    PatternLocale m_separators;
    QString m_integerFormat;
    QString m_floatFormat;
    QString m_currencyFormat;
    QString m_dateFormat;
    QString m_timeFormat;
    QString m_dateTimeFormat;
    QString m_booleanTrue = QStringLiteral("True");
    QString m_booleanFalse = QStringLiteral("False");
};

} // namespace data
