#pragma once
// The ordered list of DDL steps that an editor or tool wants run, in execution order. Adders
// build each step's exact statement text; every identifier goes through the sequence's name
// quoter and every outside text that becomes a literal through QuoteString. Owns its steps;
// used on the UI thread only.
#include "ObjectKind.h"
#include "Privileges.h"
#include "Quoting.h"
#include "StoredDefinition.h"
#include "TCompileStatement.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace model {

class LoadedDefinitions;

// A definition the sequence writes whole, with what the editor had read of it: the compile
// reads it again in its own transaction before the first step runs, and after the last.
struct DefinitionExpectation {
    DefinitionKey key;
    StoredDefinition loaded;
    // False for a definition the editor never read (one it creates): only what the commit
    // writes is read.
    bool checked = true;
    // Read before the steps, when it is not the loaded one: another connection changed it.
    std::optional<StoredDefinition> changed;
    // Read after the steps: what the commit stores; nothing when it could not be read.
    std::optional<StoredDefinition> written;
};

// How an editor that writes only part of an object writes it whole again, when another
// connection dropped it and the user chose to write over that: the steps that create it from
// everything the window holds, run instead of the sequence's own; and, for an object that lives
// in another (a column, a constraint), that object, without which nothing is written and the
// first step says so.
struct Recreation {
    DefinitionKey key;
    std::vector<TCompileStatement> steps;
    std::optional<DefinitionKey> needs;
    QString needsMissing;
    // For an object the sequence alters by difference from what the window read (an index):
    // when another connection changed it instead of dropping it, the steps that replace what it
    // stores by the window's whole definition, keeping what the window does not show; and why
    // nothing can be written over what it stores (an index of that name now on another table),
    // empty where it can.
    std::function<std::vector<TCompileStatement>(const StoredDefinition& stored)> replacement;
    std::function<QString(const StoredDefinition& stored)> refusal;
};

// Turns an object name into its SQL form (QuoteIdentifier with the reserved-word check on).
using NameQuoter = std::function<QString(const QString&)>;

// The index a key or foreign key is added with: "using [desc] index NAME" when a name is given;
// without one the server names it after the constraint, ascending.
struct KeyIndex {
    QString name;
    bool descending = false;
};

class TCompileSequence {
public:
    // Without a quoter, names go through QuoteIdentifier with the reserved-word check on; with
    // one, a reserved word it leaves bare is quoted all the same. The reserved words are the
    // server's, from the caller that knows the connection; the program's keyword list otherwise.
    explicit TCompileSequence(NameQuoter quoter = {}, QSet<QString> reservedWords = KeywordList());

    int count() const { return int(m_steps.size()); }
    bool isEmpty() const { return m_steps.empty(); }
    TCompileStatement& operator[](int index) { return m_steps[size_t(index)]; }
    const TCompileStatement& operator[](int index) const { return m_steps[size_t(index)]; }
    std::vector<TCompileStatement>& steps() { return m_steps; }
    const std::vector<TCompileStatement>& steps() const { return m_steps; }
    const NameQuoter& quoter() const { return m_quote; }

    void ClearStatements() { m_steps.clear(); }

    // The compile runs only while the stored definition is still the loaded one; `source` keeps
    // what its editor read and is told what the commit wrote.
    void ExpectDefinition(const DefinitionKey& key, const StoredDefinition& loaded, LoadedDefinitions* source);
    // A definition the sequence writes that its editor never read: what the commit writes
    // becomes the editor's loaded definition.
    void TrackDefinition(const DefinitionKey& key, LoadedDefinitions* source);
    std::vector<DefinitionExpectation>& expectations() { return m_expectations; }
    const std::vector<DefinitionExpectation>& expectations() const { return m_expectations; }
    LoadedDefinitions* definitionSource() const { return m_definitionSource; }
    // The definitions another connection changed, as the last check read them.
    std::vector<DefinitionKey> changedDefinitions() const;
    // The user chose to write over them: the definitions read are the ones to expect, and an
    // object dropped meanwhile is created by the steps that would have altered it. Answers why
    // nothing can be written (a description of an object that is gone), accepting nothing then.
    QString AcceptChangedDefinitions();
    // Steps that create the expected object again, whole (see Recreation); the key is the one
    // the sequence expects.
    void SetRecreation(Recreation recreation);
    // The recreation AcceptChangedDefinitions put in place of the steps, if any.
    const std::optional<Recreation>& appliedRecreation() const { return m_applied; }
    bool HasStep(TCompileStatementKind kind) const;
    // Index of the first step with an error, -1 when there is none.
    int FirstErrorIndex() const;
    // Appends a copy of a prepared step: kind, text, object name and type; lines only for a
    // description; no table, no error.
    void AddStatement(const TCompileStatement& statement);

    void AddDeleteGenerator(const QString& generator);
    // Kinds without a drop word of their own (a generator is dropped as a sequence) keep the
    // plain "DROP name" form.
    void AddDropObject(ObjectKind kind, const QString& name);
    // In dialects 1 and 2 the names stand bare: one that needs quotes throws MetadataError.
    void AddDropColumn(const QString& table, const QString& column, int sqlDialect);
    void AddDropConstraint(const QString& table, const QString& constraint);
    void AddDropDomainDefault(const QString& domain);
    void AddDropDomainCheck(const QString& domain);
    void AddDropIndex(const QString& index);
    void AddDropException(const QString& exception);
    void AddDropView(const QString& view);
    void AddCreateDomain(const QString& domain, const QString& text);
    void AddRenameDomain(const QString& oldName, const QString& newName);
    void AddDescription(const QString& name, ObjectKind kind, const QStringList& lines);
    void AddDomainDefault(const QString& domain, const QString& defaultValue);
    void AddDomainCheck(const QString& domain, const QString& expression);
    void AddCreateTable(const QString& table, const QString& text);
    void AddFieldStatement(const QString& column, const QString& text);
    void AddCreateGenerator(const QString& generator);
    void AddSetGenerator(const QString& generator, qint64 value);
    void AddCreateTrigger(const QString& trigger, const QString& text);
    // `createText` creates the trigger when it was dropped meanwhile (ALTER TRIGGER names no table).
    void AddAlterTrigger(const QString& trigger, const QString& text, const QString& createText = {});
    void AddRenameColumn(const QString& table, const QString& oldName, const QString& newName);
    void AddColumnDescription(const QString& table, const QString& column, const QStringList& lines);
    void AddAlterException(const QString& exception, const QString& message);
    void AddCreateProcedure(const QString& procedure, const QString& text);
    void AddAlterProcedure(const QString& procedure, const QString& text);
    void AddCreateView(const QString& view, const QString& text);
    // ALTER VIEW keeps the view's triggers, grants and dependants; the view stays in the lists.
    void AddAlterView(const QString& view, const QString& text);
    void AddPrimaryKey(const QString& table, const QString& constraint, const QStringList& columns,
                       const KeyIndex& index = {});
    void AddUniqueConstraint(const QString& table, const QString& constraint, const QStringList& columns,
                             const KeyIndex& index = {});
    void AddForeignKey(const QString& table, const QString& constraint, const QString& referencedTable,
                       const QStringList& columns, const QStringList& referencedColumns, const QString& updateRule,
                       const QString& deleteRule, const KeyIndex& index = {});
    void AddCheckConstraint(const QString& table, const QString& constraint, const QString& expression);
    void AddCreateException(const QString& exception, const QString& message);
    void AddCreateIndex(const QString& table, const QString& index, bool unique, bool ascending,
                        const QStringList& columns);
    void AddIndexActivity(const QString& index, bool active);
    void AddCreateUDF(const QString& function, const QString& text);
    void AddDropUDF(const QString& function);
    void AddCreateRole(const QString& role);
    void AddDropRole(const QString& role);
    void AddQuery(const QString& name, const QString& text);
    // Grantee kinds: 2 view, 3 procedure, 4 trigger, anything else a user, role or PUBLIC.
    // Object kinds: 3 procedure, anything else a table or view.
    void AddGrant(const QString& grantee, const QString& object, int granteeKind, int objectKind,
                  quint32 privileges);
    void AddSetStatistics(const QString& index);
    void AddTriggerActivity(const QString& trigger, bool active);
    void AddDuplicate(const QString& name, const QString& text);
    void AddUpdateColumn(const QString& table, const QString& column, const QString& value);

    // The name a CREATE VIEW (2), PROCEDURE (3) or TRIGGER (4) text creates; empty otherwise.
    static QString GetCreatedObjectName(const QString& text, ObjectKind kind);
    static QString PrivilegesToText(quint32 privileges);
    // The statement that sets an object's description; empty for a type without one.
    QString descriptionText(quint8 objectType, const QString& name, const QString& table,
                            const QStringList& lines) const;

private:
    TCompileStatement& add(TCompileStatementKind kind, const QString& name, const QString& text);
    QString q(const QString& name) const { return m_quote(name); }
    QString columnList(const QStringList& columns) const;
    QString constraintHead(const QString& table, const QString& constraint) const;
    QString keyIndexClause(const KeyIndex& index) const;
    // The sequence creates the object of the key again when it was dropped.
    bool comesBack(const DefinitionKey& key) const;

    NameQuoter m_quote;
    QSet<QString> m_reservedWords;
    std::vector<TCompileStatement> m_steps;
    std::vector<DefinitionExpectation> m_expectations;
    LoadedDefinitions* m_definitionSource = nullptr;
    std::vector<Recreation> m_recreations;
    std::optional<Recreation> m_applied;
};

} // namespace model
