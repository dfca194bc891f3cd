#pragma once
// What the Access source reads from a Jet file: its tables with the system flag, each table's
// columns (typed by DAO codes), indexes and description, the rows of MSysRelationships and the
// rows of a table. Implemented over libmdb for real files and in memory by the tests. A catalogue
// is used by one thread at a time; readers it gives out must go before it.
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace converter {

struct AccessTableEntry {
    QString name;
    // A Jet system object (attribute bits 1 or 31).
    bool system = false;
};

struct AccessColumn {
    QString name;
    // The DAO type code (Boolean 1 ... TimeStamp 23); 0 for a type DAO has no code for.
    int type = 0;
    // Characters for Text and Char, bytes for Binary, the declared size otherwise.
    int size = 0;
    // Digits and decimal places of a Decimal column; 0 for other types.
    int precision = 0;
    int scale = 0;
    // Attribute 0x10: the engine numbers new rows.
    bool autoNumber = false;
    bool required = false;
    QString description;
};

struct AccessIndexEntry {
    QString name;
    // DAO's form: parts separated by ";", each a direction ("+" or "-") and a column name.
    QString fields;
    bool primary = false;
    bool unique = false;
};

// One row of MSysRelationships: one column pair of a relation.
struct AccessRelationRow {
    QString name;
    // The referencing table and column.
    QString table;
    QString column;
    // The referenced table and column.
    QString referencedTable;
    QString referencedColumn;
    // The pair's position in the relation.
    int position = 0;
    // Bit 2: not enforced; 256: cascade updates; 4096: cascade deletes.
    int attributes = 0;
};

// Gives a table's rows one by one: one value per column, in column order, a null QVariant for
// NULL. Booleans come as bool, whole numbers as qint64, Currency and Decimal as their decimal
// text, Date/Time as QDateTime, Memo and Text as QString, binary values as QByteArray.
class AccessRowReader {
public:
    virtual ~AccessRowReader() = default;
    virtual std::optional<QVariantList> next() = 0;
};

class AccessCatalog {
public:
    virtual ~AccessCatalog() = default;

    virtual QList<AccessTableEntry> tables() = 0;
    // The table's columns in their stored order; an unknown table throws.
    virtual QList<AccessColumn> columns(const QString& table) = 0;
    // The table's indexes, foreign-key indexes left out.
    virtual QList<AccessIndexEntry> indexes(const QString& table) = 0;
    virtual QString tableDescription(const QString& table) = 0;
    // Empty when the file has no relations.
    virtual QList<AccessRelationRow> relationships() = 0;
    virtual std::unique_ptr<AccessRowReader> openRows(const QString& table) = 0;
};

} // namespace converter
