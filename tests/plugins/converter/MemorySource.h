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
    CollisionAnswer askCollision(const QString& message) override
    {
        questions << message;
        return CollisionAnswer::Cancel;
    }
    void warning(const QString& text) override { warnings << text; }
    void setGaugeMaximum(int maximum) override
    {
        gaugeMaximum = maximum;
        gaugeSteps = 0;
    }
    void stepGauge() override { ++gaugeSteps; }
    void addLog(const QString& text, int) override { log << text; }

    QStringList questions;
    QStringList warnings;
    QStringList log;
    int gaugeMaximum = -1;
    int gaugeSteps = 0;
};

// A source column typed by its InterBase type code.
class MemoryField : public TConvField {
public:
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
    void SetDstLength(int value) override { m_length = value; }
    void SetDstPrec(int value) override { m_scale = value; }
    void SetDescription(const QString& text) override { m_description = text; }
    bool DstHasLength() const override
    {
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
    void PrepareType(DatabaseKind) override { m_dstType = m_type == 37 ? QStringLiteral("VARCHAR") : QStringLiteral("INTEGER"); }

private:
    QString m_name;
    int m_type;
    int m_length;
    int m_scale = 0;
    QString m_dstType;
    QString m_description;
};

struct IndexSpec {
    QString name;
    QStringList fields;
    bool primary = false;
};

struct TableSpec {
    QString name;
    QStringList fields;
    QList<IndexSpec> indexes = {};
    QString description = {};
};

struct RelationSpec {
    QString name;
    QString table;
    QStringList fields;
    QString foreignTable;
    QStringList foreignFields;
};

class MemoryTable : public TConvertTable {
public:
    MemoryTable(ConversionContext& context, const TableSpec& spec) : TConvertTable(context), m_spec(spec)
    {
        for (const QString& name : spec.fields)
            AddField(std::make_unique<MemoryField>(context, name));
        for (const IndexSpec& indexSpec : spec.indexes) {
            auto index = std::make_unique<TConvIndex>();
            index->SrcName = indexSpec.name;
            index->TableName = spec.name;
            index->IsIndex = indexSpec.primary ? 0 : 1;
            for (const QString& field : indexSpec.fields)
                index->Fields << FindField(field);
            AddIndex(std::move(index));
        }
    }
    QString GetSrcName() const override { return m_spec.name.trimmed(); }
    void CreateTable() override {}
    void CopyData() override {}
    void AlterTable() override {}

protected:
    QString ReadDescription() override { return m_spec.description; }

private:
    TableSpec m_spec;
};

class MemorySource : public ConversionSource {
public:
    QList<TableSpec> tables;
    QList<RelationSpec> relations;

    DatabaseKind Kind() const override { return DatabaseKind::Access; }
    QStringList TableNames(TConvertStructure&) override
    {
        QStringList names;
        for (const TableSpec& table : tables)
            names << table.name;
        return names;
    }
    std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString& name) override
    {
        for (const TableSpec& table : tables)
            if (table.name == name)
                return std::make_unique<MemoryTable>(context, table);
        return {};
    }
    void ReadRelations(TConvertStructure& structure) override
    {
        for (const RelationSpec& spec : relations) {
            auto relation = std::make_unique<TConvRelation>(structure.context());
            relation->Name = spec.name;
            relation->Table = structure.FindTable(spec.table);
            relation->ForeignTable = structure.FindTable(spec.foreignTable);
            for (const QString& field : spec.fields)
                relation->Fields << relation->Table->FindField(field);
            for (const QString& field : spec.foreignFields)
                relation->ForeignFields << relation->ForeignTable->FindField(field);
            structure.AddRelation(std::move(relation));
        }
    }
};

} // namespace memorysource
