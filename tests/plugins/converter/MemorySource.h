/*
 * Feeds the conversion model from lists that a test fills before the structure reads them.
 * MemorySource hands out the table names, builds a MemoryTable for a requested name, and links
 * relations through tables the structure can already find. A table makes its fields before its
 * indexes, because the indexes point at those fields. Creating, copying and altering a table do
 * nothing here, so no target database is touched by these classes. RecordingHost keeps the model's
 * questions, warnings, log lines and gauge calls for the test to compare afterwards.
 */
#pragma once
// An in-memory conversion source for the model's tests: tables with fields and indexes, and
// relations, described by plain lists; and a host that records what the model asked of it.
#include "core/ConvField.h"
#include "core/ConvIndex.h"
#include "core/ConvRelation.h"
#include "core/ConversionHost.h"
#include "core/ConversionSource.h"
#include "core/ConvertStructure.h"
#include "core/ConvertTable.h"
#include "core/TypeTables.h"

#include <QStringList>

namespace memorysource {

using namespace converter;

class RecordingHost : public ConversionHost {
public:
    // The question is kept and answered with Cancel at once, so a test never waits for a user.
    CollisionAnswer askCollision(const QString& message) override
    {
        questions << message;
        return CollisionAnswer::Cancel;
    }
    void warning(const QString& text) override { warnings << text; }
    void setGaugeMaximum(int maximum) override
    {
        gaugeMaximum = maximum;
        // A new maximum starts a new count, so gaugeSteps covers the steps since the last maximum
        // and not the whole run.
        gaugeSteps = 0;
    }
    void stepGauge() override { ++gaugeSteps; }
    void addLog(const QString& text, int) override { log << text; }

    QStringList questions;
    QStringList warnings;
    QStringList log;
    // Minus one tells a gauge that was never set from one set to a maximum of 0.
    int gaugeMaximum = -1;
    int gaugeSteps = 0;
};

// A source column typed by its InterBase type code.
class MemoryField : public TConvField {
public:
    // Without a type the field is text: 37 becomes VARCHAR in PrepareType, and any other code
    // becomes INTEGER.
    MemoryField(ConversionContext& context, const QString& name, int ibType = 37, int length = 20)
        : TConvField(context), m_name(name), m_type(ibType), m_length(length)
    {
    }
    QString GetSrcName() const override { return m_name.trimmed(); }
    QString GetSrcType() const override { return QString::number(m_type); }
    QString GetSrcLength() const override { return QString::number(m_length); }
    QString GetDstType() const override { return m_dstType; }
    int GetDstLength() const override { return m_length; }
    int GetDstPrec() const override { return m_scale; }
    QString GetDescription() const override { return m_description; }
    void SetDstType(const QString& name) override { m_dstType = name; }
    // Source and target share m_length, so after this call GetSrcLength gives the new value too.
    void SetDstLength(int value) override { m_length = value; }
    void SetDstPrec(int value) override { m_scale = value; }
    void SetDescription(const QString& text) override { m_description = text; }
    bool DstHasLength() const override
    {
        // The length and scale rules below read m_type as an InterBase code, which says nothing
        // about other targets.
        if (Target != DatabaseKind::InterBase)
            ThrowInvalidTarget();
        return IBHasLength(m_type, m_scale);
    }
    bool DstHasPrec() const override
    {
        if (Target != DatabaseKind::InterBase)
            ThrowInvalidTarget();
        return IBHasScale(m_type, m_scale);
    }

protected:
    // The target kind is ignored; the choice rests on the source code alone and replaces a type
    // set earlier through SetDstType.
    void PrepareType(DatabaseKind) override { m_dstType = m_type == 37 ? QStringLiteral("VARCHAR") : QStringLiteral("INTEGER"); }

private:
    QString m_name;
    int m_type;
    int m_length;
    int m_scale = 0;
    QString m_dstType;
    QString m_description;
};

struct IndexDefinition {
    QString name;
    QStringList fields;
    bool primary = false;
};

struct TableDefinition {
    QString name;
    QStringList fields;
    // The defaults let a test describe a plain table by its name and fields alone.
    QList<IndexDefinition> indexes = {};
    QString description = {};
};

struct RelationDefinition {
    QString name;
    QString table;
    QStringList fields;
    QString foreignTable;
    QStringList foreignFields;
};

class MemoryTable : public TConvertTable {
public:
    MemoryTable(ConversionContext& context, const TableDefinition& definition) : TConvertTable(context), m_definition(definition)
    {
        for (const QString& name : definition.fields)
            AddField(std::make_unique<MemoryField>(context, name));
        for (const IndexDefinition& indexDefinition : definition.indexes) {
            auto index = std::make_unique<TConvIndex>();
            index->SrcName = indexDefinition.name;
            index->TableName = definition.name;
            // IsIndex is 0 for the primary key and 1 for an ordinary index.
            index->IsIndex = indexDefinition.primary ? 0 : 1;
            for (const QString& field : indexDefinition.fields)
                index->Fields << FindField(field);
            AddIndex(std::move(index));
        }
    }
    QString GetSrcName() const override { return m_definition.name.trimmed(); }
    void CreateTable() override {}
    void CopyData() override {}
    void AlterTable() override {}

protected:
    QString ReadDescription() override { return m_definition.description; }

private:
    // A copy of its own, so the table does not depend on the source's list staying unchanged.
    TableDefinition m_definition;
};

class MemorySource : public ConversionSource {
public:
    QList<TableDefinition> tables;
    QList<RelationDefinition> relations;

    DatabaseKind Kind() const override { return DatabaseKind::Access; }
    QStringList TableNames(TConvertStructure&) override
    {
        QStringList names;
        for (const TableDefinition& table : tables)
            names << table.name;
        return names;
    }
    std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString& name) override
    {
        // The name has to match exactly, blanks included, although GetSrcName later shows it
        // trimmed. With duplicate names the first definition wins.
        for (const TableDefinition& table : tables)
            if (table.name == name)
                return std::make_unique<MemoryTable>(context, table);
        // An unknown name gives an empty pointer.
        return {};
    }
    void ReadRelations(TConvertStructure& structure) override
    {
        // Both tables of a definition must already be in the structure, because the fields are
        // looked up through them. Fields and ForeignFields pair by position, so both lists need
        // the same order.
        for (const RelationDefinition& definition : relations) {
            auto relation = std::make_unique<TConvRelation>(structure.context());
            relation->Name = definition.name;
            relation->Table = structure.FindTable(definition.table);
            relation->ForeignTable = structure.FindTable(definition.foreignTable);
            for (const QString& field : definition.fields)
                relation->Fields << relation->Table->FindField(field);
            for (const QString& field : definition.foreignFields)
                relation->ForeignFields << relation->ForeignTable->FindField(field);
            structure.AddRelation(std::move(relation));
        }
    }
};

} // namespace memorysource
