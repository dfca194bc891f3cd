#pragma once
// What duplicating one object compiles: the extractor's statements for the object and its
// sub-objects (a table's checks, keys, unique constraints, indices and triggers; a view's
// triggers), rewritten for the new name, grouped by kind, each sub-object tickable and renamable.
// Every sub-object name the naming templates give (or the old name, where no template applies)
// is made unique against the target database's names and the names already in the plan, so two
// foreign keys, indices or triggers of one type never clash. Pure text work: the extractor and
// the compile run belong to the caller.
#include "editors/ProcedureText.h"
#include "model/ExtractOptions.h"
#include "model/ObjectKind.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace model {
class TCompileSequence;
class TpFIBExtract;
struct Options;
} // namespace model

namespace editors {

// The sub-object kinds of the tree; the object kinds keep the object type codes 0 to 8.
enum class DuplicateKind {
    Domain = 0, Table = 1, View = 2, Procedure = 3, Trigger = 4, Generator = 5, Exception = 6, UDF = 7,
    Role = 8, Index = 9, Check = 12, Unknown = 15, PrimaryKey = 30, ForeignKey = 31,
};

// The naming options the duplicate uses ("[TableName]" is the new object name, "[FieldName]" the
// first column the statement names).
struct DuplicateNaming {
    QString beforeInsert = QStringLiteral("[TableName]_BI");
    QString afterInsert = QStringLiteral("[TableName]_AI");
    QString beforeUpdate = QStringLiteral("[TableName]_BU");
    QString afterUpdate = QStringLiteral("[TableName]_AU");
    QString beforeDelete = QStringLiteral("[TableName]_BD");
    QString afterDelete = QStringLiteral("[TableName]_AD");
    QString index = QStringLiteral("IDX_[TableName]");
    QString primaryKey = QStringLiteral("PK_[TableName]");
    QString foreignKey = QStringLiteral("FK_[TableName]");
    QString check = QStringLiteral("CHK_[TableName]");

    static DuplicateNaming fromOptions(const model::Options& options);
};

struct DuplicateNode {
    DuplicateKind kind = DuplicateKind::Unknown;
    QString name; // the name it is compiled under
    QString sql;
    bool ticked = true;
    QString sourceName; // the name of the object it copies
};

// The descriptions the copies get, read from the source: the object's, its columns' or
// parameters' (by name), and its indices' and triggers' (by their source names).
struct DuplicateDescriptions {
    std::optional<QString> object;
    QList<std::pair<QString, QString>> members;
    QHash<QString, QString> subObjects;
};

struct DuplicateGroup {
    DuplicateKind kind = DuplicateKind::Unknown;
    QString caption;
    QList<DuplicateNode> nodes;
};

class DuplicatePlan {
public:
    // `taken` answers whether the target database already holds an object of that name (any
    // kind of sub-object; compared as stored).
    DuplicatePlan(DuplicateKind kind, const QString& sourceName, const QString& newName, NameFormatter format,
                  DuplicateNaming naming, std::function<bool(const QString&)> taken = {});

    // The extractor's two notifications, in the order it writes the statements.
    void beforeObject(model::TExtractObject code, const QString& name);
    void afterObject(model::TExtractObject code, const QString& name, const QString& ddl);
    // Routes an extractor's events into the plan.
    void attach(model::TpFIBExtract& extractor);

    const DuplicateNode& root() const { return m_root; }
    const QList<DuplicateGroup>& groups() const { return m_groups; }
    DuplicateKind kind() const { return m_kind; }
    const QString& newName() const { return m_newName; }
    void setTicked(int group, int node, bool ticked);
    // Renames a sub-object: the first occurrence of its old name in its statement follows.
    void rename(int group, int node, const QString& name);

    void setDescriptions(DuplicateDescriptions descriptions) { m_descriptions = std::move(descriptions); }
    // The root's step and the descriptions of it and its members, then every ticked
    // sub-object's step with its description, group by group.
    void addSteps(model::TCompileSequence& sequence) const;

    static QString groupCaption(DuplicateKind kind);
    static DuplicateKind kindOfCode(model::TExtractObject code);

private:
    DuplicateNode& current();
    QString uniqueName(const QString& base) const;
    QString templateName(const QString& nameTemplate, const QString& ddl, const QString& marker) const;
    QString triggerName(const QString& oldName, const QString& ddl) const;
    void fillNode(DuplicateNode& node, const QString& name, const QString& ddl);

    DuplicateKind m_kind;
    QString m_sourceName;
    QString m_newName;
    NameFormatter m_format;
    DuplicateNaming m_naming;
    std::function<bool(const QString&)> m_taken;
    DuplicateNode m_root;
    QList<DuplicateGroup> m_groups;
    DuplicateDescriptions m_descriptions;
    int m_currentGroup = -1; // -1: the root
};

// The first whole-name occurrence (not part of a longer identifier; any case) of `name` in the
// text replaced by `replacement`, or every occurrence.
QString ReplaceName(const QString& text, const QString& name, const QString& replacement, bool all = false);

// The kind whose COMMENT ON a copy's description takes; none for the constraints, which have none.
std::optional<model::ObjectKind> DescribedKindOf(DuplicateKind kind);

// Sets the extractor up for one object as the duplicate reads it: the object in its kind's
// list, for a table its indices, references and checks, for a table or view its triggers.
void PrepareDuplicateExtract(model::TpFIBExtract& extractor, DuplicateKind kind, const QString& name,
                             const QStringList& triggers);

} // namespace editors
