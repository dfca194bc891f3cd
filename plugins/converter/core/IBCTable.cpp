/*
 * Loads the columns and indexes of one relation from the RDB$ system tables while the object is
 * constructed, and its description when ReadDescription is called. The three queries run one after
 * another on the single statement held by the context, so each reader takes what it needs and
 * closes the statement before the next one prepares it. The run phases do nothing unless Convert
 * is set, and then throw.
 */
#include "core/IBCTable.h"

#include "core/ConverterError.h"
#include "core/IBField.h"

#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace converter {

void ThrowAccessUnavailable()
{
    throw ConverterError(QStringLiteral("Writing Access databases is not available on this platform."));
}

namespace {

// Runs a catalogue query on the shared statement with the table name as its one parameter.
fb::Statement& RunShared(ConversionContext& context, const QString& sql, const QString& tableName)
{
    // Without a statement and a transaction in the context nothing can be read, so constructing
    // the table fails here with a message.
    if (!context.query || !context.transaction)
        throw ConverterError(QStringLiteral("No InterBase database is connected"));
    context.transaction->ensureStarted();
    fb::Statement& query = *context.query;
    // Preparing replaces whatever the shared statement held before, so a result returned by an
    // earlier call must not be used after this point.
    query.prepare(*context.transaction, sql);
    query.setParameter(0, tableName);
    query.execute(*context.transaction);
    return query;
}

} // namespace

TIBCTable::TIBCTable(ConversionContext& context, const QString& name) : TConvertTable(context), m_name(name)
{
    ReadFields();
    ReadIndexes();
}

void TIBCTable::ReadFields()
{
    fb::Statement& query = RunShared(context(),
                  QStringLiteral("select RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, "
                                 "F.RDB$FIELD_SUB_TYPE, F.RDB$CHARACTER_LENGTH, F.RDB$SEGMENT_LENGTH, "
                                 "F.RDB$FIELD_PRECISION, RF.RDB$DESCRIPTION, coalesce(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG) "
                                 "from RDB$RELATION_FIELDS RF "
                                 "join RDB$FIELDS F on RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME "
                                 "where RF.RDB$RELATION_NAME = ? order by RF.RDB$FIELD_POSITION"),
        m_name);
    // Rows are gathered first and turned into fields after the close, so the shared statement is
    // free while the field objects are built.
    std::vector<IBColumn> columns;
    while (query.fetch()) {
        IBColumn column;
        // System tables pad names with blanks, which are no part of the name.
        column.name = query.getString(0).value_or(QString()).trimmed();
        const auto number = [&query](int index) { return int(query.getInt64(index).value_or(0)); };
        column.type = {.type = model::ServerType(number(1)), .subType = number(4), .byteLength = number(2),
                       .characterLength = number(5), .precision = number(7), .scale = number(3),
                       .segmentSize = number(6)};
        column.description = query.getString(8).value_or(QString());
        // The query takes the column's own null flag first and the domain's when that is NULL;
        // with neither set the column accepts nulls.
        column.notNull = query.getInt64(9).value_or(0) == 1;
        columns.push_back(column);
    }
    query.close();
    for (const IBColumn& column : columns)
        AddField(std::make_unique<TIBField>(context(), column));
}

// Foreign-key indexes are left out.
void TIBCTable::ReadIndexes()
{
    fb::Statement& query = RunShared(context(),
                  QStringLiteral("select I.RDB$INDEX_NAME, S.RDB$FIELD_NAME, T.RDB$CONSTRAINT_TYPE, "
                                 "coalesce(I.RDB$INDEX_INACTIVE, 0), coalesce(I.RDB$UNIQUE_FLAG, 0), "
                                 "coalesce(I.RDB$INDEX_TYPE, 0) "
                                 "from RDB$INDICES I "
                                 "left join RDB$RELATION_CONSTRAINTS T on T.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                 "left join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                 "where I.RDB$RELATION_NAME = ? and I.RDB$FOREIGN_KEY is null "
                                 "order by I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"),
        m_name);
    // The query orders by index name and segment position, so the columns of a compound index
    // arrive together and in key order.
    QList<IndexColumnRow> rows;
    while (query.fetch()) {
        IndexColumnRow row;
        row.index = query.getString(0).value_or(QString()).trimmed();
        // An index on an expression has no segments; the left join still returns one row for it,
        // with an empty column name.
        row.column = query.getString(1).value_or(QString()).trimmed();
        // 0 marks the primary key; a unique constraint or a plain index, whose constraint type is
        // NULL, gets 1.
        row.isIndex = query.getString(2).value_or(QString()).trimmed() == QStringLiteral("PRIMARY KEY") ? 0 : 1;
        row.active = query.getInt64(3).value_or(0) == 0;
        row.unique = query.getInt64(4).value_or(0) == 1;
        // Index type 1 is descending; 0 and NULL both mean ascending.
        row.ascending = query.getInt64(5).value_or(0) != 1;
        rows << row;
    }
    query.close();
    AddIndexRows(rows);
}

QString TIBCTable::ReadDescription()
{
    fb::Statement& query = RunShared(context(),
                  QStringLiteral("select RDB$DESCRIPTION from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
        m_name);
    // A relation without a description and a name that matches no row both give an empty string.
    const QString description = query.fetch() ? query.getString(0).value_or(QString()) : QString();
    query.close();
    return description;
}

void TIBCTable::CreateTable()
{
    if (Convert)
        ThrowAccessUnavailable();
}

void TIBCTable::CopyData()
{
    if (Convert)
        ThrowAccessUnavailable();
}

void TIBCTable::AlterTable()
{
    if (Convert)
        ThrowAccessUnavailable();
}

} // namespace converter
