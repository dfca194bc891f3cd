/*
 * Builds a fixed set of tables and procedures in memory and hands them out through a callback that
 * looks them up by name. fakeProvider captures one copy of the map from fakeTables, so a provider
 * stays usable on its own and gives the same answer each time. A lookup ends in one of three ways:
 * the field list, nothing for an unknown name, or an exception for the name BROKEN.
 */
#pragma once
// Field lists for diagram tests, answered the way the host's callback answers them.
#include "querybuilder/Diagram.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QStringList>

namespace querybuilder::testing {

// A field without a value and with the flag off. Parameters that need either are written out in
// full in fakeTables.
inline FieldDefinition field(const QString& name, FieldType type)
{
    return FieldDefinition{name, type, {}, false};
}

// SELECT texts as the builder writes them: lines joined by CRLF.
inline QString lines(const QStringList& parts)
{
    // No line break follows the last part: {"A", "B"} gives "A\r\nB".
    return parts.join(QStringLiteral("\r\n"));
}

inline QMap<QString, TableFields> fakeTables()
{
    using FT = FieldType;
    QMap<QString, TableFields> tables;
    tables[QStringLiteral("EMPLOYEE")].fields = {field(QStringLiteral("EMP_NO"), FT::SmallInt),
                                                 field(QStringLiteral("DEPT_NO"), FT::FixedChar),
                                                 field(QStringLiteral("FIRST_NAME"), FT::String)};
    tables[QStringLiteral("DEPARTMENT")].fields = {field(QStringLiteral("DEPT_NO"), FT::FixedChar),
                                                   field(QStringLiteral("DEPARTMENT"), FT::String),
                                                   field(QStringLiteral("MNGR_NO"), FT::Integer)};
    // Three tables with the same two fields, so a reference to ID or REF is ambiguous until the
    // table is named.
    for (const char* name : {"A", "B", "C"})
        tables[QString::fromLatin1(name)].fields = {field(QStringLiteral("ID"), FT::Integer),
                                                    field(QStringLiteral("REF"), FT::BigInt)};
    tables[QStringLiteral("ORDERS")].fields = {field(QStringLiteral("ID"), FT::Integer),
                                               field(QStringLiteral("PARENT_ID"), FT::Integer),
                                               field(QStringLiteral("CUST_ID"), FT::Integer)};
    tables[QStringLiteral("CUSTOMERS")].fields = {field(QStringLiteral("ID"), FT::Integer),
                                                  field(QStringLiteral("NAME"), FT::String)};
    // QMap keys are case-sensitive, so this is a different table from ORDERS, with other fields.
    tables[QStringLiteral("orders")].fields = {field(QStringLiteral("ID"), FT::Integer),
                                               field(QStringLiteral("ORDER"), FT::Integer),
                                               field(QStringLiteral("order_date"), FT::Date)};
    tables[QStringLiteral("Customer")].fields = {field(QStringLiteral("ID"), FT::Integer),
                                                 field(QStringLiteral("ORDER"), FT::Integer)};
    // A procedure with a result field and an empty parameter list.
    TableFields& empty = tables[QStringLiteral("PROC0")];
    empty.isProcedure = true;
    empty.fields = {field(QStringLiteral("X"), FT::Integer)};
    TableFields& arguments = tables[QStringLiteral("PROC_ARGS")];
    arguments.isProcedure = true;
    arguments.fields = {field(QStringLiteral("R"), FT::Integer)};
    // One parameter for each form a value can take: none, flagged, a text with an apostrophe,
    // date, Boolean, times with milliseconds, a fraction and a negative number. The first name
    // contains a blank.
    arguments.parameters = {field(QStringLiteral("first name"), FT::String),
                            FieldDefinition{QStringLiteral("N"), FT::Integer, {}, true},
                            FieldDefinition{QStringLiteral("S"), FT::String, QStringLiteral("O'Brien"), false},
                            FieldDefinition{QStringLiteral("D"), FT::Date, QDate(2024, 3, 5), false},
                            FieldDefinition{QStringLiteral("B"), FT::Boolean, true, false},
                            FieldDefinition{QStringLiteral("T"), FT::Time, QTime(13, 14, 15, 500), false},
                            FieldDefinition{QStringLiteral("TS"), FT::Timestamp,
                                            QDateTime(QDate(2024, 3, 5), QTime(13, 14, 15, 123)), false},
                            FieldDefinition{QStringLiteral("F"), FT::Double, 2.5, false},
                            FieldDefinition{QStringLiteral("I"), FT::BigInt, qlonglong(-7), false}};
    return tables;
}

inline TableFieldsProvider fakeProvider()
{
    const QMap<QString, TableFields> tables = fakeTables();
    return [tables](const QString& name) -> std::optional<TableFields> {
        // Tested before the lookup and thrown from inside the callback, so callers can check how
        // they cope with a failing field list as opposed to a missing table.
        if (name == QLatin1String("BROKEN"))
            throw std::runtime_error("the field list failed");
        if (!tables.contains(name))
            return std::nullopt;
        return tables.value(name);
    };
}

} // namespace querybuilder::testing
