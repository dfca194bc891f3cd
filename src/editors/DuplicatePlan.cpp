/*
 * Turns the extracted DDL of one object into an editable plan for creating a copy under a new
 * name. PrepareDuplicateExtract fills the extractor's lists and attach hooks the plan to its
 * events. During the extract, beforeObject opens a node and afterObject stores its rewritten SQL;
 * after that the nodes can be ticked or renamed, and addSteps queues the result. The two event
 * handlers are tied together by m_currentGroup, the group whose last node is being filled, or -1
 * for the object itself, so each before event must precede its after event.
 */
#include "DuplicatePlan.h"

#include "model/ObjectKindInfo.h"
#include "model/Options.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"
#include "model/TpFIBExtract.h"

namespace editors {

namespace {

// The characters of an unquoted Firebird name; ReplaceName uses this to tell a whole name from a
// part of a longer one.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

QString replaceTableName(const QString& nameTemplate, const QString& table)
{
    QString name = nameTemplate;
    const qsizetype at = name.indexOf(QStringLiteral("[TableName]"), 0, Qt::CaseInsensitive);
    // 11 is the length of "[TableName]". Only the first placeholder is replaced.
    if (at >= 0)
        name.replace(at, 11, table);
    return name;
}

// The extracted statement without the blanks, line breaks and closing ";" around it.
QString statementOf(const QString& ddl)
{
    QString text = ddl.trimmed();
    // Terminators may be stacked with blanks between them, so each pass chops one and trims again:
    // "END^ ;" becomes "END^", then "END".
    while (text.endsWith(QLatin1Char(';')) || text.endsWith(QLatin1Char('^')))
        text = text.chopped(1).trimmed();
    return text;
}

} // namespace

QString ReplaceName(const QString& text, const QString& name, const QString& replacement, bool all)
{
    // An empty name would match at every position.
    if (name.isEmpty())
        return text;
    QString result = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = result.indexOf(name, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qsizetype end = at + name.size();
        // A neighbouring character matters only where the name's own edge is a name character. T1
        // is not found in T10, because both "1" and "0" are name characters, while a name in
        // double quotes is bounded by its quotes.
        const bool wholeStart = at == 0 || !isNameCharacter(result[at - 1]) || !isNameCharacter(name.front());
        const bool wholeEnd = end >= result.size() || !isNameCharacter(result[end]) || !isNameCharacter(name.back());
        if (wholeStart && wholeEnd) {
            result.replace(at, name.size(), replacement);
            if (!all)
                break;
            // The search goes on behind the inserted text. Otherwise replacing T with "T 2",
            // quotes included, would find the T inside the replacement again and never end.
            from = at + replacement.size();
        } else {
            // Moves one character rather than the whole name, so a match that overlaps the
            // rejected one is still found.
            from = at + 1;
        }
    }
    return result;
}

DuplicateNaming DuplicateNaming::fromOptions(const model::Options& options)
{
    DuplicateNaming naming;
    naming.beforeInsert = options.BeforeInsertTriggerName;
    naming.afterInsert = options.AfterInsertTriggerName;
    naming.beforeUpdate = options.BeforeUpdateTriggerName;
    naming.afterUpdate = options.AfterUpdateTriggerName;
    naming.beforeDelete = options.BeforeDeleteTriggerName;
    naming.afterDelete = options.AfterDeleteTriggerName;
    naming.index = options.IndexName;
    naming.primaryKey = options.PrimaryKeyName;
    naming.foreignKey = options.ForeignKeyName;
    naming.check = options.CheckName;
    return naming;
}

DuplicatePlan::DuplicatePlan(DuplicateKind kind, const QString& sourceName, const QString& newName,
                             NameFormatter format, DuplicateNaming naming, std::function<bool(const QString&)> taken)
    : m_kind(kind),
      m_sourceName(sourceName),
      m_newName(newName),
      m_format(std::move(format)),
      m_naming(std::move(naming)),
      m_taken(std::move(taken))
{
    // The object itself lives outside the groups, so setTicked and rename, which address nodes by
    // group, do not reach it.
    m_root.kind = kind;
    m_root.name = newName;
    m_root.sourceName = sourceName;
}

DuplicateKind DuplicatePlan::kindOfCode(model::TExtractObject code)
{
    using C = model::TExtractObject;
    const int value = int(code);
    // These codes are converted by a plain cast, so both enums must give the same numbers to the
    // kinds from 0 to 8. The codes beyond are matched by name, and one without a case becomes
    // Unknown.
    if (value >= 0 && value <= 8)
        return DuplicateKind(value);
    switch (code) {
    case C::PrimaryKeys: return DuplicateKind::PrimaryKey;
    case C::ForeignKeys: return DuplicateKind::ForeignKey;
    case C::Checks: return DuplicateKind::Check;
    case C::Indices: return DuplicateKind::Index;
    default: return DuplicateKind::Unknown;
    }
}

QString DuplicatePlan::groupCaption(DuplicateKind kind)
{
    switch (kind) {
    case DuplicateKind::Domain:
    case DuplicateKind::Table:
    case DuplicateKind::View:
    case DuplicateKind::Procedure:
    case DuplicateKind::Trigger:
    case DuplicateKind::Generator:
    case DuplicateKind::Exception:
    case DuplicateKind::UDF:
    case DuplicateKind::Role:
        // The cast needs DuplicateKind and TjxObjectType to agree on the numbers of these kinds;
        // DescribedKindOf relies on the same.
        return model::objectKindInfo(model::kindOfObjectType(model::TjxObjectType(int(kind)))).plural;
    // A table's parts have the duplicate tree's own captions.
    case DuplicateKind::PrimaryKey: return QStringLiteral("Primary Key");
    case DuplicateKind::ForeignKey: return QStringLiteral("Foreign Keys");
    case DuplicateKind::Check: return QStringLiteral("Check Constraints");
    case DuplicateKind::Index: return QStringLiteral("Indexes");
    case DuplicateKind::Unknown: break;
    }
    return QStringLiteral("Unknown subobjects");
}

void DuplicatePlan::attach(model::TpFIBExtract& extractor)
{
    // Both handlers capture this, so the plan must stay alive and in place for as long as the
    // extractor can raise events. The DDL arrives as a changeable reference, but the plan only
    // reads it.
    extractor.Events.onBeforeExtractMetaObject = [this](model::TExtractObject code, const QString& name) {
        beforeObject(code, name);
    };
    extractor.Events.onAfterExtractMetaObject = [this](model::TExtractObject code, const QString& name,
                                                       QString& ddl) { afterObject(code, name, ddl); };
}

DuplicateNode& DuplicatePlan::current()
{
    if (m_currentGroup < 0)
        return m_root;
    // The last node is the one beforeObject has just appended. The reference holds only until the
    // next append, which may move the nodes.
    return m_groups[m_currentGroup].nodes.last();
}

void DuplicatePlan::beforeObject(model::TExtractObject code, const QString& name)
{
    const DuplicateKind kind = kindOfCode(code);
    // An object of the plan's own kind is taken as the object being duplicated and gets no group.
    if (kind == m_kind) {
        m_currentGroup = -1;
        return;
    }
    // Groups appear in the order their kinds are first met: trigger, index, trigger gives a
    // trigger group with two nodes, then an index group with one.
    auto group = std::find_if(m_groups.begin(), m_groups.end(),
                              [kind](const DuplicateGroup& item) { return item.kind == kind; });
    if (group == m_groups.end()) {
        m_groups.append({kind, groupCaption(kind), {}});
        group = m_groups.end() - 1;
    }
    // The name goes in twice: once as the name that fillNode and rename may change, once as the
    // source name by which addSteps finds the stored description.
    group->nodes.append({kind, name, {}, true, name});
    // Kept as an index, because a later append may move the groups in memory.
    m_currentGroup = int(group - m_groups.begin());
}

QString DuplicatePlan::uniqueName(const QString& base) const
{
    // The node being named still carries its old name, so it is left out of the comparison;
    // otherwise a part could never keep the name it has.
    const DuplicateNode* self = m_currentGroup < 0 ? nullptr : &m_groups[m_currentGroup].nodes.last();
    auto used = [&](const QString& name) {
        if (m_taken && m_taken(name))
            return true;
        // The copy's own name counts as used, although its node is in no group.
        if (name.compare(m_newName, Qt::CaseInsensitive) == 0)
            return true;
        for (const DuplicateGroup& group : m_groups)
            for (const DuplicateNode& node : group.nodes)
                if (&node != self && node.name.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    };
    QString name = base;
    // The number is always added to the base, not to the last attempt: if IX_T and IX_T1 are used,
    // the answer is IX_T2.
    for (int suffix = 1; used(name); ++suffix)
        name = base + QString::number(suffix);
    return name;
}

QString DuplicatePlan::templateName(const QString& nameTemplate, const QString& ddl, const QString& marker) const
{
    QString name = replaceTableName(nameTemplate, m_newName);
    // The table name is already in place here, so only the column remains to be found. With
    // template PK_[TableName]_[FieldName], new table T2 and DDL holding "PRIMARY KEY (ID, NR)",
    // the text from behind the marker to the comma is ID, and the name becomes PK_T2_ID.
    const qsizetype at = name.indexOf(QStringLiteral("[FieldName]"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return name;
    QString column;
    const qsizetype start = ddl.indexOf(marker, 0, Qt::CaseInsensitive);
    if (start >= 0) {
        const qsizetype from = start + marker.size();
        qsizetype end = from;
        while (end < ddl.size() && ddl[end] != QLatin1Char(')') && ddl[end] != QLatin1Char(','))
            ++end;
        // Double quotes are dropped, since the column becomes part of a longer name that is quoted
        // as a whole later.
        column = ddl.mid(from, end - from).trimmed().remove(QLatin1Char('"'));
    }
    return name.replace(at, 11, column);
}

QString DuplicatePlan::triggerName(const QString& oldName, const QString& ddl) const
{
    const std::pair<const char*, const QString*> positions[] = {
        {"BEFORE INSERT", &m_naming.beforeInsert}, {"AFTER INSERT", &m_naming.afterInsert},
        {"BEFORE UPDATE", &m_naming.beforeUpdate}, {"AFTER UPDATE", &m_naming.afterUpdate},
        {"BEFORE DELETE", &m_naming.beforeDelete}, {"AFTER DELETE", &m_naming.afterDelete}};
    // The first position found wins, in the order listed, so a trigger for BEFORE INSERT OR UPDATE
    // takes the BEFORE INSERT template. The search minds case. A trigger that matches none keeps
    // its old name, with a number added if that is used.
    for (const auto& [position, nameTemplate] : positions)
        if (ddl.contains(QLatin1String(position)))
            return uniqueName(replaceTableName(*nameTemplate, m_newName));
    return uniqueName(oldName);
}

void DuplicatePlan::fillNode(DuplicateNode& node, const QString& name, const QString& ddl)
{
    // The source object's name is replaced first, in the text of a part as well as in that of the
    // object itself, so a part's statement refers to the copy.
    const QString rewritten = ReplaceName(ddl, m_format(m_sourceName), m_format(m_newName));
    if (m_currentGroup < 0) {
        node.name = m_newName;
        node.sql = rewritten;
        return;
    }
    QString newName;
    bool all = false;
    switch (node.kind) {
    case DuplicateKind::Trigger:
        newName = triggerName(name, rewritten);
        // A trigger has every occurrence of its name replaced; the other parts only the first.
        // rename follows the same rule.
        all = true;
        break;
    case DuplicateKind::Index:
        newName = uniqueName(templateName(m_naming.index, rewritten, QStringLiteral("INDEX (")));
        break;
    case DuplicateKind::PrimaryKey:
        newName = uniqueName(templateName(m_naming.primaryKey, rewritten, QStringLiteral("PRIMARY KEY (")));
        break;
    case DuplicateKind::ForeignKey:
        newName = uniqueName(templateName(m_naming.foreignKey, rewritten, QStringLiteral("FOREIGN KEY (")));
        break;
    case DuplicateKind::Check:
        newName = uniqueName(templateName(m_naming.check, rewritten, {}));
        break;
    case DuplicateKind::Unknown:
        newName = uniqueName(name);
        break;
    // Other kinds keep the name they were extracted with; only the reference to the source object
    // changes.
    default:
        node.sql = rewritten;
        return;
    }
    node.name = newName;
    node.sql = ReplaceName(rewritten, m_format(name), m_format(newName), all);
}

void DuplicatePlan::afterObject(model::TExtractObject, const QString& name, const QString& ddl)
{
    DuplicateNode& node = current();
    const QString text = statementOf(ddl);
    // A further after event for the same node replaces its text but keeps the name already chosen.
    // Going through fillNode again would work out a new name.
    if (!node.sql.isEmpty()) {
        node.sql = ReplaceName(text, m_format(name), m_format(node.name));
        return;
    }
    fillNode(node, name, text);
}

void DuplicatePlan::setTicked(int group, int node, bool ticked)
{
    m_groups[group].nodes[node].ticked = ticked;
}

void DuplicatePlan::rename(int group, int node, const QString& name)
{
    DuplicateNode& item = m_groups[group].nodes[node];
    if (name.isEmpty() || name == item.name)
        return;
    // The SQL has to be rewritten before the name is stored, because the old name is the text to
    // search for.
    item.sql = ReplaceName(item.sql, m_format(item.name), m_format(name), item.kind == DuplicateKind::Trigger);
    item.name = name;
}

namespace {

void addStep(model::TCompileSequence& sequence, const DuplicateNode& node)
{
    // Generators and roles are created from the name alone, so their SQL is not used. Kinds
    // without a case, such as keys, checks, indexes and exceptions, run their SQL as plain
    // queries.
    switch (node.kind) {
    case DuplicateKind::Domain: sequence.AddCreateDomain(node.name, node.sql); break;
    case DuplicateKind::Table: sequence.AddCreateTable(node.name, node.sql); break;
    case DuplicateKind::View: sequence.AddCreateView(node.name, node.sql); break;
    case DuplicateKind::Procedure: sequence.AddCreateProcedure(node.name, node.sql); break;
    case DuplicateKind::Trigger: sequence.AddCreateTrigger(node.name, node.sql); break;
    case DuplicateKind::Generator: sequence.AddCreateGenerator(node.name); break;
    case DuplicateKind::UDF: sequence.AddCreateUDF(node.name, node.sql); break;
    case DuplicateKind::Role: sequence.AddCreateRole(node.name); break;
    default: sequence.AddQuery(node.name, node.sql); break;
    }
}

void addDescription(model::TCompileSequence& sequence, DuplicateKind kind, const QString& name,
                    const QString& description)
{
    // The text as stored, line breaks and all: one line that holds them.
    if (const std::optional<model::ObjectKind> described = DescribedKindOf(kind))
        sequence.AddDescription(name, *described, {description});
}

} // namespace

void DuplicatePlan::addSteps(model::TCompileSequence& sequence) const
{
    // The order matters: a part needs its table or view to exist, and a description needs the
    // object it describes. The parts follow in the order their groups were made.
    addStep(sequence, m_root);
    if (m_descriptions.object)
        addDescription(sequence, m_kind, m_root.name, *m_descriptions.object);
    for (const auto& [member, description] : m_descriptions.members) {
        // The members of a procedure are its parameters, which need a statement of their own; for
        // other kinds the members are columns.
        if (m_kind == DuplicateKind::Procedure)
            sequence.AddQuery(m_root.name, QStringLiteral("COMMENT ON PARAMETER ") + sequence.quoter()(m_root.name)
                                               + QLatin1Char('.') + sequence.quoter()(member) + QStringLiteral(" IS ")
                                               + model::QuoteString(description));
        else
            sequence.AddColumnDescription(m_root.name, member, {description});
    }
    for (const DuplicateGroup& group : m_groups)
        for (const DuplicateNode& node : group.nodes) {
            if (!node.ticked)
                continue;
            addStep(sequence, node);
            // Descriptions are stored under the original names, so the lookup uses sourceName,
            // while the step is written for the name the copy has now.
            if (const auto description = m_descriptions.subObjects.constFind(node.sourceName);
                description != m_descriptions.subObjects.cend())
                addDescription(sequence, node.kind, node.name, *description);
        }
}

std::optional<model::ObjectKind> DescribedKindOf(DuplicateKind kind)
{
    switch (kind) {
    case DuplicateKind::Index: return model::ObjectKind::Index;
    case DuplicateKind::Domain:
    case DuplicateKind::Table:
    case DuplicateKind::View:
    case DuplicateKind::Procedure:
    case DuplicateKind::Trigger:
    case DuplicateKind::Generator:
    case DuplicateKind::Exception:
    case DuplicateKind::UDF:
    case DuplicateKind::Role: return model::kindOfObjectType(model::TjxObjectType(int(kind)));
    // Firebird has no COMMENT ON for a constraint, so addDescription queues nothing for these.
    case DuplicateKind::Check:
    case DuplicateKind::Unknown:
    case DuplicateKind::PrimaryKey:
    case DuplicateKind::ForeignKey: return std::nullopt;
    }
    return std::nullopt;
}

void PrepareDuplicateExtract(model::TpFIBExtract& extractor, DuplicateKind kind, const QString& name,
                             const QStringList& triggers)
{
    using O = model::TExtractOption;
    // The extractor may still hold the lists of an earlier run, which would otherwise be extracted
    // along with this object.
    extractor.ClearObjectLists();
    extractor.Options = O::eopSingleObject;
    switch (kind) {
    case DuplicateKind::Domain: extractor.Domains() << name; break;
    case DuplicateKind::Table:
        extractor.Tables() << name;
        // Replaces the options set above: a table also brings its indexes, foreign keys and
        // checks. Its triggers come from the caller's list, as a view's do.
        extractor.Options = O::eopExtractIndices | O::eopExtractReferences | O::eopExtractChecks | O::eopSingleObject;
        extractor.Triggers() << triggers;
        break;
    case DuplicateKind::View:
        extractor.Views() << name;
        extractor.Triggers() << triggers;
        break;
    case DuplicateKind::Procedure: extractor.Procedures() << name; break;
    case DuplicateKind::Trigger: extractor.Triggers() << name; break;
    case DuplicateKind::Generator: extractor.Generators() << name; break;
    case DuplicateKind::Exception: extractor.Exceptions() << name; break;
    case DuplicateKind::UDF: extractor.UDFs() << name; break;
    // A role ends up here and lists nothing to extract; its plan still works, because the
    // constructor has set the new name and addStep needs no SQL for a role.
    default: break;
    }
}

} // namespace editors
