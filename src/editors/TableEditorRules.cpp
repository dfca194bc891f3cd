/*
 * Holds the table editor's decisions as plain functions without state: what to refresh after a
 * change, which menu items a tree node offers, under which nodes triggers and dependencies are
 * shown, and what text a copied column gets. They take names, codes and lists and return values,
 * leaving it to the caller to apply them to the window. The dependency functions share one
 * numbering of five groups, from 0 for tables to 4 for exceptions, and have to agree on it.
 */
#include "TableEditorRules.h"

#include "model/SqlTextRule.h"
#include "model/TjxDependenciesList.h"
#include "model/TriggerType.h"

namespace editors {

const QList<quint16>& TableBlockTags()
{
    static const QList<quint16> tags{47100, 47110, 47120, 47130, 47140, 47150, 47160};
    return tags;
}

// Each name is followed by a line break, the last one too; an empty list gives an empty text.
QString FieldNamesClipboardText(const QStringList& names, const std::function<QString(const QString&)>& formatName)
{
    QString text;
    for (const QString& name : names)
        text += formatName(name) + QStringLiteral("\r\n");
    return text;
}

// Nodes run from 1 to 6: before and after INSERT are 1 and 2, UPDATE 3 and 4, DELETE 5 and 6. A
// BEFORE trigger for INSERT and UPDATE thus gives 1 and 3. Triggers outside the table category
// give an empty list.
QList<int> TriggerTypeNodes(qint64 type)
{
    if (model::TriggerType::category(type) != model::TriggerCategory::Table)
        return {};
    const int phase = model::TriggerType::isBefore(type) ? 1 : 2;
    QList<int> nodes;
    for (const QString& action : model::TriggerType::tableActions(type)) {
        const int base = action == QLatin1String("INSERT") ? 0 : action == QLatin1String("UPDATE") ? 2 : 4;
        const int node = base + phase;
        // A repeated action must not list the trigger twice under one node.
        if (!nodes.contains(node))
            nodes.append(node);
    }
    return nodes;
}

// The result is used as an index into DependenceGroups; -1 marks a kind that has no group, and
// callers must test for it before indexing.
int DependenceGroupOf(model::TjxDependencyKind kind)
{
    switch (kind) {
    case model::TjxDependencyKind::Table:
        return 0;
    case model::TjxDependencyKind::View:
        return 1;
    case model::TjxDependencyKind::Procedure:
        return 2;
    case model::TjxDependencyKind::Trigger:
        return 3;
    case model::TjxDependencyKind::Exception:
        return 4;
    default:
        return -1;
    }
}

// The position of the image in DependenceGroupImages is the group number, so the order of that
// array must follow DependenceGroupOf.
int DependenceGroupOfImage(int image)
{
    const auto found = std::find(DependenceGroupImages.begin(), DependenceGroupImages.end(), image);
    return found == DependenceGroupImages.end() ? -1 : int(found - DependenceGroupImages.begin());
}

model::TjxDependencyKind DependenceKindOfImage(int image)
{
    // In the group order of DependenceGroupOf; a change to one needs the same change in the other.
    static constexpr std::array<model::TjxDependencyKind, 5> kinds{
        model::TjxDependencyKind::Table, model::TjxDependencyKind::View, model::TjxDependencyKind::Procedure,
        model::TjxDependencyKind::Trigger, model::TjxDependencyKind::Exception};
    const int group = DependenceGroupOfImage(image);
    return group < 0 ? model::TjxDependencyKind::None : kinds[size_t(group)];
}

// Merges the list into one entry per object name within its group, with its columns gathered
// without repeats. Two entries for table T with columns A and then A, B give one T with A, B.
// Objects and columns keep the order in which they first appear.
DependenceGroups GroupDependencies(const model::TjxDependenciesList& list, bool dependents)
{
    DependenceGroups groups;
    for (int i = 0; i < list.count(); ++i) {
        const QString name = dependents ? list.GetDependentName(i) : list.GetDependOnName(i);
        const int group = DependenceGroupOf(dependents ? list.GetDependentKind(i) : list.GetDependOnKind(i));
        if (group < 0 || name.isEmpty())
            continue;
        QList<DependenceObject>& objects = groups[size_t(group)];
        auto object = std::find_if(objects.begin(), objects.end(),
                                   [&name](const DependenceObject& candidate) { return candidate.name == name; });
        if (object == objects.end()) {
            objects.append(DependenceObject{name, {}});
            // Appending can move the list's storage, so the iterator is taken anew.
            object = objects.end() - 1;
        }
        for (const QString& column : list.GetFields(i))
            if (!column.isEmpty() && !object->columns.contains(column))
                object->columns.append(column);
    }
    return groups;
}

TableChangeResponse TableChangeFor(const QString& table, const QString& objectName, int objectType, int partCode)
{
    TableChangeResponse response;
    // The name alone is not enough: an object of another kind may have the same name.
    const bool own = objectType == TableWindowKind && objectName == table;
    response.refreshObject = own;
    // These refreshes apply whatever the object's name is, because a change to another object can
    // still affect what this table's pages show.
    switch (objectType) {
    case 0: // a domain: any column may use it
        response.fieldsPage = true;
        break;
    case 2:
    case 3:
        response.dependenciesPage = true;
        break;
    case 4:
        response.dependenciesPage = true;
        response.triggersPage = true;
        response.triggersGroup = true;
        break;
    default:
        break;
    }
    // Part codes describe a part of the changed table, so they mean nothing here when another
    // object was changed.
    if (!own)
        return response;
    switch (partCode) {
    case 9:
        response.indicesPage = response.indicesGroup = true;
        break;
    case 10:
    case 11:
        response.fieldsPage = response.fieldsGroup = true;
        // A dropped column takes a check on it alone with it; a NOT NULL comes and goes as one.
        response.constraintsPage = response.constraintsGroup = true;
        break;
    case 12:
    case 30: // the explorer dropped a primary key
    case 31: // or a foreign key
        // A primary, unique or foreign key comes and goes with the index the server made for it.
        response.constraintsPage = response.constraintsGroup = true;
        response.indicesPage = response.indicesGroup = true;
        break;
    default:
        break;
    }
    return response;
}

// Level 1 is a group node and deeper levels are items. Below level 1 the menu stays at its
// defaults.
TableTreeMenu TableTreeMenuFor(int level, int groupIndex, int image)
{
    TableTreeMenu menu;
    if (level < 1)
        return menu;
    menu.newVisible = true;
    menu.editVisible = level == 2;
    static constexpr std::array<int, 4> groupKinds{9, 11, 10, 5};
    // A group node takes its kind from its position, an item from its image. Group 1 gives 11 and
    // so "constraint"; a position outside 0 to 3 gives 0, which leaves the captions without a
    // noun.
    menu.kind = level == 1 ? (groupIndex >= 0 && groupIndex < 4 ? groupKinds[size_t(groupIndex)] : 0) : image;
    QString word;
    switch (menu.kind) {
    case 5:
        // Triggers sit one level deeper than the other items. At level 1 nothing is offered, at
        // level 2 only New, and at level 3 Edit and Drop as well.
        menu.newVisible = level >= 2;
        menu.editVisible = level == 3;
        word = QStringLiteral("trigger");
        break;
    case 9:
        word = QStringLiteral("field");
        menu.duplicateVisible = level == 2;
        break;
    case 10:
        word = QStringLiteral("index");
        break;
    case 11:
    case 12:
        word = QStringLiteral("constraint");
        break;
    default:
        break;
    }
    // Set after the switch because the trigger case changes editVisible.
    menu.deleteVisible = menu.editVisible;
    menu.newCaption = QStringLiteral("&New ") + word;
    menu.editCaption = QStringLiteral("&Edit ") + word;
    menu.deleteCaption = QStringLiteral("&Drop ") + word;
    return menu;
}

// Finds where a saved caption is or would be: with A, C, E a saved "C" or "B" gives 1 and "F"
// gives -1. This suits captions sorted by the same case-sensitive comparison.
int FirstCaptionNotBelow(const QStringList& captions, const QString& saved)
{
    for (int i = 0; i < captions.size(); ++i)
        if (QString::compare(captions.at(i), saved, Qt::CaseSensitive) >= 0)
            return i;
    return -1;
}

} // namespace editors

#include "model/TjxFieldInfo.h"

namespace editors {

QString ColumnCopyDefinition(const model::TjxFieldInfo& field, const std::function<QString(const QString&)>& formatName)
{
    // A computed column is defined by its expression alone, so domain, type and default are not
    // looked at.
    if (!field.computedSource.isEmpty()) {
        const QString source = field.computedSource.trimmed();
        return source.startsWith(QLatin1Char('(')) ? QStringLiteral("computed by ") + source
                                                   : QStringLiteral("computed by ") + model::parenthesized(source);
    }
    // Firebird names the domains it makes itself with the prefix RDB$. Such a name means nothing
    // in another table, so the column's type is written out instead.
    const bool userDomain = !field.domainName.isEmpty() && !field.domainName.startsWith(QLatin1String("RDB$"));
    QString definition = userDomain ? formatName(field.domainName) : field.typeText + field.dimensionsText;
    // The stored source is appended as it is, so it must already contain the DEFAULT keyword. It
    // follows the type or domain, as SQL requires.
    if (!field.defaultSource.trimmed().isEmpty())
        definition += QLatin1Char(' ') + field.defaultSource.trimmed();
    return definition;
}

} // namespace editors
