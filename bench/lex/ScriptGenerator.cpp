/*
 * Builds a Firebird script by appending numbered sections until the requested size is reached.
 * Each section is one block of text with DDL, DML, a query and a procedure, and its number goes
 * into the object names to keep them distinct. One random generator, owned by generateScript(), is
 * passed through the sections and supplies the amounts.
 */
#include "ScriptGenerator.h"

#include <QFile>
#include <QRandomGenerator>

namespace bench {

namespace {

// The text holds semicolons inside a comment and a literal, doubled quotes, a quoted name with a
// space and a SET TERM switch, so splitting it at each semicolon would go wrong.
QByteArray section(int n, QRandomGenerator& random)
{
    const QByteArray id = QByteArray::number(n);
    const QByteArray amount = QByteArray::number(random.bounded(100000)) + '.' + QByteArray::number(random.bounded(100));
    return "/* Section " + id + ": customer orders\n   generated for the benchmark */\n"
           "create table CUSTOMER_" + id + " (\n"
           "  ID integer not null primary key,\n"
           "  NAME varchar(80) character set UTF8,\n"
           "  \"Created At\" timestamp default current_timestamp,\n"
           "  BALANCE numeric(15, 2) default 0\n);\n"
           "insert into CUSTOMER_" + id + " (ID, NAME, BALANCE) values (" + id + ", 'O''Brien & sons; ltd', " + amount + ");\n"
           "update CUSTOMER_" + id + " set BALANCE = BALANCE * 1.05 + :DELTA where ID >= " + id + " and NAME <> '';\n"
           "-- totals; one line per city\n"
           "select c.NAME || ' (' || c.ID || ')', sum(o.AMOUNT) as TOTAL, count(*)\n"
           "from CUSTOMER_" + id + " c join ORDERS o on o.CUSTOMER_ID = c.ID\n"
           "where o.ORDER_DATE <= current_date and c.\"Created At\" > '2020-01-01'\n"
           "group by 1 having sum(o.AMOUNT) > 1000 order by 2 desc;\n"
           "set term ^ ;\n"
           "create procedure GET_BALANCE_" + id + " (CUSTOMER_ID integer) returns (BALANCE numeric(15, 2)) as\n"
           "begin\n"
           "  for select BALANCE from CUSTOMER_" + id + " where ID = :CUSTOMER_ID into :BALANCE do\n"
           "    suspend;\n"
           "end^\n"
           "set term ; ^\n"
           "commit;\n\n";
}

} // namespace

bool generateScript(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The fixed seed repeats the same draws on each run, which keeps timings comparable.
    QRandomGenerator random(7);
    qint64 written = 0;
    // Sections are written whole, so the file can exceed the requested size by less than one
    // section; a size of 0 gives an empty file.
    for (int n = 1; written < bytes; ++n) {
        const QByteArray text = section(n, random);
        if (file.write(text) != text.size())
            return false;
        written += text.size();
    }
    // QFile buffers its writes, so a full disk may show up only here.
    return file.flush();
}

} // namespace bench
