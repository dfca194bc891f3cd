#pragma once
// One source table with its fields and indexes and what the target is to get: the base of every
// source kind's table. It owns its fields and indexes and forwards its fields' renames. The run
// phases (create, copy, alter) belong to the source kind.
#include "core/ConversionContext.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace converter {

class TConvField;
class TConvIndex;

// One column of one index as a source lists them; the index's own attributes are taken from its
// first row, its direction from its last.
struct IndexColumnRow {
    QString index;
    QString column;
    // 0 for the primary key.
    quint8 isIndex = 1;
    bool unique = false;
    bool active = true;
    bool ascending = true;
};

class TConvertTable {
public:
    explicit TConvertTable(ConversionContext& context);
    virtual ~TConvertTable();
    TConvertTable(const TConvertTable&) = delete;
    TConvertTable& operator=(const TConvertTable&) = delete;

    DatabaseKind Target = DatabaseKind::None;
    QString Description;
    model::Identifier DstName;
    bool Convert = true;
    bool Changed = false;
    // (table, new value, allow): may refuse a change of the selection.
    std::function<void(TConvertTable&, bool, bool&)> OnConvertChanging;
    // (table, old name, new name), before the target name changes.
    std::function<void(TConvertTable&, const QString&, const QString&)> OnNameChange;
    // (table, its target name, old field name, new field name).
    std::function<void(TConvertTable&, const QString&, const QString&, const QString&)> OnFieldNameChange;

    TConvField* GetField(int index) const;
    TConvIndex* GetIndex(int index) const;
    int FieldCount() const { return int(m_fields.size()); }
    int IndexCount() const { return int(m_indexes.size()); }
    // The target name as the window shows it and the user may type it back.
    QString ShownDstName() const { return ShownName(Target, m_context, DstName); }
    // The rule the table's target names are written into SQL by.
    model::IdentifierOptions NameOptions() const { return m_context.nameOptions(); }
    // Renames the target table through the target's name rule; warns when the rule changed it.
    virtual void SetDstName(const QString& text);
    // The source table name, trimmed.
    virtual QString GetSrcName() const = 0;
    // The name the target table is to take before the target's name rule: the source name, or
    // what of it names the table (a dBase file's name without its extension).
    virtual QString WantedDstName() const { return GetSrcName(); }
    // The Firebird name of the character set the source keeps this table's text in: the bytes a
    // NONE target is given. Unicode sources keep UTF8.
    virtual QString SourceCharset() const { return QStringLiteral("UTF8"); }
    // Why the table cannot be read whole (its text is in a code page that cannot be read), so
    // that the run refuses it before anything is written; empty when it can.
    virtual QString SourceProblem() const { return {}; }
    // Does nothing while unselected; otherwise fixes the target, derives the target names and
    // prepares every field and index.
    virtual void Prepare(DatabaseKind kind);
    // The run phases: create the target table, copy its rows, add descriptions and the rest.
    virtual void CreateTable() = 0;
    virtual void CopyData() = 0;
    virtual void AlterTable() = 0;

    // The first field whose source name is exactly the name (case-sensitive), or null.
    TConvField* FindField(const QString& name) const;
    void SetConvert(bool value);

protected:
    // The table's description as the source holds it.
    virtual QString ReadDescription() { return Description; }
    TConvField* AddField(std::unique_ptr<TConvField> field);
    TConvIndex* AddIndex(std::unique_ptr<TConvIndex> index);
    // Adds the indexes of rows grouped by index name (consecutive rows of one name make one index).
    // An index naming a column the table lacks is left out whole, since a narrower index would
    // change what UNIQUE means, and logged.
    void AddIndexRows(const QList<IndexColumnRow>& rows);
    // After Prepare, for sources with indexes: key and unique fields become NOT NULL, an indexed
    // Firebird text column is cut to 192 characters, and the first ordinary index on exactly the
    // primary key's fields is dropped (the key makes its own).
    void ApplyIndexRules();
    ConversionContext& context() const { return m_context; }

private:
    void FieldNameChanged(TConvField& field, const QString& oldName, const QString& newName);

    ConversionContext& m_context;
    std::vector<std::unique_ptr<TConvIndex>> m_indexes;
    std::vector<std::unique_ptr<TConvField>> m_fields;
};

} // namespace converter
