#pragma once
// One foreign key between two source tables: the referencing table and fields, the referenced
// table and fields, its rules and whether it is converted. The fields and tables belong to the
// structure's tables; the relation only points at them. An InterBase target gives it a statement
// on the plug-in's connection.
#include "core/ConversionContext.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace fb {
class Statement;
}

namespace converter {

class TConvField;
class TConvertTable;

// Referential rules: 0 restrict (no action), 1 cascade, 2 set default, 3 set null.
enum class RelationRule : quint8 { Restrict = 0, Cascade = 1, SetDefault = 2, SetNull = 3 };

// The table's field of that source name; a name the table lacks throws
// "Could not find field %s in %s" (the relation cannot be built).
TConvField* RelationField(TConvertTable& table, const QString& name);

class TConvRelation {
public:
    explicit TConvRelation(ConversionContext& context);
    ~TConvRelation();
    TConvRelation(const TConvRelation&) = delete;
    TConvRelation& operator=(const TConvRelation&) = delete;

    QString Name;
    TConvertTable* Table = nullptr;
    TConvertTable* ForeignTable = nullptr;
    bool Active = true;
    RelationRule OnUpdate = RelationRule::Restrict;
    RelationRule OnDelete = RelationRule::Restrict;
    QList<TConvField*> Fields;
    QList<TConvField*> ForeignFields;
    bool Prepared = false;
    bool Convert = true;
    DatabaseKind Target = DatabaseKind::None;
    std::function<void(TConvRelation&, bool, bool&)> OnConvertChanging;

    // The trimmed name without a leading "[...]" qualifier and the "." after it.
    QString GetSrcName() const;
    void SetName(const QString& text) { Name = text; }
    // The table's target name, or its source name while it has none.
    QString GetTableName() const;
    QString GetForeignTableName() const;
    TConvField* GetField(int index) const;
    TConvField* GetForeignField(int index) const;
    void SetConvert(bool value);
    // Does nothing while unselected; otherwise fixes the target and, for InterBase, makes the
    // statement the relation runs with.
    void Prepare(DatabaseKind kind);
    // Creates the foreign key in the target: nothing while unselected; a Firebird target asks the
    // host Abort (throws), Retry (runs the statement again) or Ignore when the statement fails.
    void Execute();
    // The ALTER TABLE ... ADD FOREIGN KEY statement for a Firebird target.
    QString IBStatement() const;
    // "NAME ( TABLE - FOREIGN_TABLE )".
    QString DisplayText() const;
    fb::Statement* Query() const { return m_query.get(); }

private:
    ConversionContext& m_context;
    std::unique_ptr<fb::Statement> m_query;
};

} // namespace converter
