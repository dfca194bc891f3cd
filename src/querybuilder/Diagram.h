#pragma once
// The diagram of the query builder without its window: the boxes (index 0 the front-most,
// also the first of the FROM clause), the joins and the links; adding, placing, aliasing,
// linking and removing them; the FROM clause written from the diagram and read back. Owns
// every box, join and link. The hooks let the builder follow and veto changes; none is needed.
#include "NameQuoting.h"
#include "TnoxJXLink.h"
#include "TnoxJXTable.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace querybuilder {

enum class AddRemove { Add = 0, Remove = 1 };

// Answers the columns (and a procedure's input parameters) of a table or procedure by its
// stored name; nothing when the object is unknown. May throw; the error is reported.
using TableFieldsProvider = std::function<std::optional<TableFields>(const QString& objectName)>;

class Diagram {
public:
    Diagram() = default;
    Diagram(const Diagram&) = delete;
    Diagram& operator=(const Diagram&) = delete;

    QuotingOptions quoting;
    int captionHeight = 20;
    int rowHeight = 16;
    // Width of a caption text in the caption font; boxes are made at least that wide (+ 2).
    std::function<int(const QString&)> captionExtent;

    std::function<bool(TnoxJXTable*, AddRemove)> canAddRemoveTable;
    std::function<bool(TnoxJXLink*, AddRemove)> canAddRemoveLink;
    std::function<void(TnoxJXTable*, TnoxJXListItem*)> onFieldCheckChanged;
    std::function<void(TnoxJXTable*)> onTableAdded;
    std::function<void(TnoxJXTable*)> onTableRemoved;
    std::function<void(TnoxJXTable*, const QString& oldAliasOrName)> onTableRenamed;

    const std::vector<std::unique_ptr<TnoxJXTable>>& boxes() const { return m_boxes; }
    const std::vector<std::unique_ptr<TnoxJXLink>>& links() const { return m_links; }
    const std::vector<std::unique_ptr<TnoxJXJoin>>& joins() const { return m_joins; }
    int boxIndex(const TnoxJXTable* box) const;
    // Whether the link is one of the diagram's (a pointer kept elsewhere may outlive its link).
    bool hasLink(const TnoxJXLink* link) const;

    // The box writes the name through the quoting rule. Nullptr when
    // the builder refuses the box. Throws when the dialect cannot write a name.
    TnoxJXTable* AddTable(const model::Identifier& objectName, const TableFields& fields);
    TnoxJXLink* AddLink(TnoxJXTable* first, TnoxJXTable* second, TnoxJXListItem* firstRow, TnoxJXListItem* secondRow);
    void RemoveLink(TnoxJXLink* link);
    // Removes every link of the box.
    void unlinkBox(TnoxJXTable* box);
    // Unchecks the box's rows, then removes it and its links unless the builder refuses.
    bool closeBox(TnoxJXTable* box);
    void Clear();

    TnoxJXTable* FindTable(const QString& name) const;
    TnoxJXJoin* FindJoin(const TnoxJXTable* first, const TnoxJXTable* second, bool* reversed = nullptr) const;
    bool LinkExists(const TnoxJXTable* first, const TnoxJXTable* second, const TnoxJXListItem* firstRow,
                    const TnoxJXListItem* secondRow) const;
    // Whether a dragged field row may be dropped on the target row to make a new link.
    bool canLink(const TnoxJXListItem* dragged, const TnoxJXListItem* target) const;
    std::vector<TnoxJXLink*> linksOf(const TnoxJXTable* box) const;
    void BringToFront(TnoxJXTable* box);
    // Recomputes the lines of the box's links (after a move or a size change).
    void recalcLinks(const TnoxJXTable* box);

    // The unique alias-or-name for another box of the name: NAME, NAME1, NAME2, ...
    QString uniqueName(const QString& tableName) const;
    // Applies an edited alias; throws QueryBuilderError for an alias another box uses or one
    // that is not a valid name. The table name itself, or an empty text, clears the alias.
    void setAlias(TnoxJXTable* box, const QString& text);

    void setChecked(TnoxJXListItem* row, bool checked);
    void setAllChecked(TnoxJXTable* box, int state);

    // The FROM clause of the diagram, items separated by "," and CRLF.
    QString GetFromText() const;
    // The box goes behind all others (to the end of the FROM clause).
    void sendToBack(TnoxJXTable* box);
    // Replaces the boxes, joins and links by those of the other diagram, which is left empty.
    void takeContents(Diagram& other);

private:
    void placeBox(TnoxJXTable* box) const;
    void removeLinkAt(std::size_t index);

    std::vector<std::unique_ptr<TnoxJXTable>> m_boxes;
    std::vector<std::unique_ptr<TnoxJXJoin>> m_joins;
    std::vector<std::unique_ptr<TnoxJXLink>> m_links;
};

} // namespace querybuilder
