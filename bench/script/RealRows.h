#pragma once
// The rows of the benchmarks' script of the kind users load: text beyond ASCII in a third of the
// rows (Cyrillic in UTF8 columns, accented Latin in a WIN1252 column), doubles with exponents in
// a fifth, negative numbers, NULLs, dates, times, timestamps, booleans and text BLOBs with line
// breaks; in dialect 1 without the types it lacks, its dates written as strings. Committed every so many rows (0: never).
#include <QDate>
#include <QString>
#include <QTextStream>
#include <QTime>

inline void WriteRealRows(QTextStream& s, int rows, int commitEvery, int dialect)
{
    static const char16_t* const cyrillic[] = {u"Иван Петров", u"Ёлка и щётка", u"Москва; улица Льва", u"Шёлк"};
    static const char16_t* const accented[] = {u"Café crème", u"Señor Müller", u"Ærøskøbing", u"Zoë"};
    const bool modern = dialect == 3;
    s << "CREATE TABLE R (ID INTEGER NOT NULL, QTY INTEGER, NAME VARCHAR(60), CITY VARCHAR(40) CHARACTER SET "
         "WIN1252, AMOUNT NUMERIC(15,2), RATE DOUBLE PRECISION, BORN DATE, SEEN TIMESTAMP, "
      << (modern ? "AT_TIME TIME, FLAG BOOLEAN, " : "") << "NOTE BLOB SUB_TYPE TEXT);\n";
    for (int i = 0; i < rows; ++i) {
        const bool beyondAscii = i % 3 == 0;
        const QString name = beyondAscii ? QString::fromUtf16(cyrillic[i % 4]) + QLatin1Char(' ') + QString::number(i)
                                         : QStringLiteral("O''Name %1").arg(i);
        const QString city = i % 7 == 0 ? QStringLiteral("NULL")
                                         : QLatin1Char('\'') + QString::fromUtf16(accented[i % 4]) + QLatin1Char('\'');
        const QString rate = i % 5 == 0 ? QString::number((i + 1) * 1.2345678901234567e-7, 'e', 15)
                             : i % 11 == 0 ? QStringLiteral("NULL")
                                           : QString::number(i * 0.125 - 50, 'f', 3);
        s << "INSERT INTO R VALUES (" << i << ", " << (i % 13) * 17 - 100 << ", '" << name << "', " << city << ", "
          << (i % 4 == 0 ? "-" : "") << (i % 99991) << '.' << QString::number(i % 100).rightJustified(2, u'0') << ", "
          << rate << (modern ? ", DATE '" : ", '") << QDate(1950, 1, 1).addDays(i % 25000).toString(Qt::ISODate)
          << (modern ? "', TIMESTAMP '" : "', '")
          << QDate(2020, 1, 1).addDays(i % 1500).toString(Qt::ISODate) << ' '
          << QTime(0, 0).addSecs(i % 86400).toString(QStringLiteral("HH:mm:ss")) << ".1234', ";
        if (modern)
            s << "TIME '" << QTime(0, 0).addSecs((i * 7) % 86400).toString(QStringLiteral("HH:mm:ss")) << "', "
              << (i % 3 == 0 ? "TRUE" : i % 3 == 1 ? "FALSE" : "NULL") << ", ";
        s << (i % 10 == 0 ? QStringLiteral("'First line\nsecond line; %1'").arg(i) : QStringLiteral("NULL")) << ");\n";
        if (commitEvery > 0 && (i + 1) % commitEvery == 0)
            s << "COMMIT;\n";
    }
}
