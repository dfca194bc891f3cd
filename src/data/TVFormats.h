#pragma once
// The display formats of the export writers by field kind, and the locale whose separators the
// patterns write. Defaults come from that locale (the system's unless one is given); setting a
// format to an empty string restores its default, except the two Boolean texts, which stay empty.
#include "ExportPatterns.h"

#include <QLocale>
#include <QString>

namespace data {

class TVFormats {
public:
    explicit TVFormats(const QLocale& locale = QLocale::system());

    const QLocale& Locale() const { return m_locale; }
    const PatternLocale& Separators() const { return m_separators; }
    // Takes the locale and resets every format to its default.
    void SetLocale(const QLocale& locale);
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

    QLocale m_locale;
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
