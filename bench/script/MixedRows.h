#pragma once
// The rows of the benchmarks' INSERT script of every kind of column: integers, a big one, text
// with quotes and the terminator, exact and floating numbers, dates, times, booleans and NULLs,
// committed every so many rows (0: never).
#include <QDate>
#include <QString>
#include <QTextStream>
#include <QTime>

inline void WriteMixedRows(QTextStream& s, int rows, int commitEvery)
{
    s << "CREATE TABLE T (ID INTEGER NOT NULL, BIG BIGINT, NAME VARCHAR(60), CODE CHAR(8), AMOUNT NUMERIC(18,4), "
         "RATE DOUBLE PRECISION, BORN DATE, SEEN TIMESTAMP, AT_TIME TIME, FLAG BOOLEAN, NOTE VARCHAR(20));\n";
    for (int i = 0; i < rows; ++i) {
        s << "INSERT INTO T VALUES (" << i << ", " << qint64(i) * 1000003LL - 4611686018427387LL << ", 'O''Name " << i
          << "; with a terminator', 'C" << i % 1000 << "', " << (i % 99991) << '.'
          << QString::number(i % 10000).rightJustified(4, u'0') << ", " << i * 0.125 + 1e-3 << ", DATE '"
          << QDate(2000, 1, 1).addDays(i % 9000).toString(Qt::ISODate) << "', TIMESTAMP '"
          << QDate(2020, 1, 1).addDays(i % 1500).toString(Qt::ISODate) << ' '
          << QTime(0, 0).addSecs(i % 86400).toString(QStringLiteral("HH:mm:ss")) << ".1234', TIME '"
          << QTime(0, 0).addSecs((i * 7) % 86400).toString(QStringLiteral("HH:mm:ss")) << "', "
          << (i % 3 == 0 ? "TRUE" : i % 3 == 1 ? "FALSE" : "NULL") << ", " << (i % 5 == 0 ? "NULL" : "'note'") << ");\n";
        if (commitEvery > 0 && (i + 1) % commitEvery == 0)
            s << "COMMIT;\n";
    }
}
