#pragma once
// Writes the DDL of an extraction catalogue: one section per object kind, keys, checks and
// indices, descriptions as COMMENT ON, privileges and the drop script, in an order that runs
// in one pass. Reads only the catalogue; every text goes to the sink as it is made.
#include "ExtractCatalogue.h"
#include "ExtractEvents.h"
#include "ExtractOptions.h"
#include "SqlTextRule.h"

#include <functional>

namespace model {

class ExtractScriptWriter {
public:
    using Sink = std::function<void(const QString& text)>;
    // Statements of the drop script, each with the name of the object it drops.
    using Drops = std::vector<std::pair<QString, QString>>;

    ExtractScriptWriter(const ExtractCatalogue& catalogue, TExtractOptions options, Sink sink,
                        ExtractEvents events = {});

    // The object sections, in script order; each writes nothing for an empty list.
    void writeCollations();
    void writeDomains();
    void writeGenerators();
    void writeExceptions();
    void writeExternalFunctions();
    void writeTables();
    // Declares every procedure and PSQL function with an empty body, and the package headers,
    // so that views may use them whatever the chain; writeRoutines then gives the bodies with
    // ALTER. Writes nothing for a single object or body only.
    void writeRoutineHeaders();
    void writeViews();
    // The expressions of computed columns that use routines or other relations (created with
    // a NULL expression): those that read views, or the others; and domain checks that read
    // tables. A single object or a body is written whole instead.
    void writeDeferredComputedColumns(bool readingViews);
    void writeDeferredDomainChecks();
    void writeChecks();
    void writePrimaryKeys();
    void writeUniqueKeys();
    void writeForeignKeys();
    // Indices on expressions that call routines wait for the routines' bodies (deferred = true).
    void writeIndices(bool deferred = false);
    // Package headers, procedures and PSQL functions in dependency order, package bodies.
    void writeRoutines();
    void writeTriggers();
    void writeRoles();
    void writeDescriptions();
    void writeGrants();
    // After the data: identity columns continue from their values.
    void writeIdentityRestarts();
    void writeDropScript();

    QString name(const QString& storedName) const;
    // Column or parameter text after its name: own type or domain, character set, computed
    // source, default, NOT NULL, collation.
    QString columnDefinition(const ExtractColumn& column) const;
    QString parameterDefinition(const ExtractColumn& parameter) const;

private:
    struct Section {
        TExtractObject kind;
        QString comment;
    };
    // Writes an object's DDL between its events, with the section comment before the first.
    void writeObject(Section& section, bool& first, const QString& objectName, QString ddl);
    void beginSection(TExtractObject kind);
    void endSection(TExtractObject kind);
    bool comments() const;
    QString sectionComment(const QString& text) const;

    QString typeText(const TjxFieldInfo& field) const;
    IdentifierOptions nameOptions() const;
    QString characterSetClause(const TjxFieldInfo& field) const;
    QString collationClause(const TjxFieldInfo& field) const;
    QString domainText(const ExtractDomain& domain) const;
    bool splitsObjects() const;
    bool hasDeferredCheck(const ExtractDomain& domain) const;
    static bool isTypedComputed(const TjxFieldInfo& field);
    QString computedDefinition(const TjxFieldInfo& field, const QString& source) const;
    QString computedPlaceholder(const TjxFieldInfo& field) const;
    bool isDeferredComputed(const ExtractRelation& table, const ExtractColumn& column) const;
    bool isDeferredIndex(const ExtractIndex& index) const;
    static QString routineKey(const ExtractRoutine& routine);
    bool takesViewColumnType(const ExtractRoutine& routine) const;
    QString routineStub(const ExtractRoutine& routine) const;
    QString tableText(const ExtractRelation& table) const;
    QString viewText(const ExtractRelation& view) const;
    QString externalFunctionText(const ExtractExternalFunction& function) const;
    QString routineHeader(const ExtractRoutine& routine, const QString& verb) const;
    QString routineText(const ExtractRoutine& routine) const;
    std::vector<const ExtractRoutine*> orderedRoutines() const;
    QString triggerText(const TjxTriggerInfo& trigger) const;
    QString keyText(const ExtractConstraint& constraint) const;
    QString foreignKeyText(const ExtractConstraint& constraint) const;
    QString usingIndexClause(const ExtractConstraint& constraint) const;
    void writeKeys(TExtractObject kind, ConstraintKind constraintKind, const QString& comment);
    void writePackages(bool bodies);
    void writeObjectDescriptions();
    void writeMemberDescriptions();
    void writeDescription(bool& first, const QString& caption, const QString& target, const QString& text);
    void writeGranteeGrants(const std::vector<const ExtractGrant*>& rows);
    QString grantorClause(const ExtractGrant& grant) const;
    void writeDdlGrant(const ExtractGrant& grant);
    void writeRoutineEmptying();
    void writeRelationAndRoutineDrops();
    // Each statement between its object's events, written before the second.
    void writeDrops(TExtractObject kind, const QString& caption, const Drops& drops);

    const ExtractCatalogue& m_catalogue;
    TExtractOptions m_options;
    Sink m_sink;
    ExtractEvents m_events;
    bool m_routinesDeclared = false;
    std::vector<const ExtractRoutine*> m_heldBackRoutines;
};

} // namespace model
