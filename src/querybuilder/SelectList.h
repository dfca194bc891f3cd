#pragma once
// The select list of the builder without its grid: one row per output column (output name,
// aggregate, source expression), the GROUP BY list it implies, the sort list of the ORDER BY
// clause, and the whole SELECT text put together from the clauses.
#include <QString>
#include <QStringList>

#include <vector>

namespace querybuilder {

struct SelectRow {
    QString outputName;
    QString aggregate;
    QString expression;
};

class SelectList {
public:
    // Without an aggregate the rest of the expression after its first point outside quotes; with
    // one, aggregate + "_OF_" + that rest when the rest is a name, else the aggregate alone.
    static QString defaultOutputName(const QString& aggregate, const QString& expression);
    // Whether the row is written with " AS " and its output name: not when the name is the one
    // the server gives the column itself.
    static bool writesAlias(const SelectRow& row);

    std::vector<SelectRow>& rows() { return m_rows; }
    const std::vector<SelectRow>& rows() const { return m_rows; }
    bool distinct = false;

    // Item 0 the select list; item 1, only when some row has an aggregate, the GROUP BY list.
    // Throws QueryBuilderError for a row without aggregate in such a query that names no field.
    QStringList GetSelectTexts(const QStringList& fields) const;
    void AddFieldRow(const QString& expression);
    void RemoveFieldRows(const QString& expression);
    bool RenameReference(const QString& oldReference, const QString& newReference);
    // How ORDER BY names the row (1-based): a plain field by itself, else its select-list position.
    QString OrderTerm(int row, const QStringList& fields) const;
    QString OutputNameOf(const QString& expression) const;
    // Blanks become "_".
    void setOutputName(int index, const QString& name);
    bool isPlain(const SelectRow& row, const QStringList& fields) const;

private:
    std::vector<SelectRow> m_rows;
};

struct SortEntry {
    QString name; // an output name of the select list
    bool descending = false;
};

class SortList {
public:
    std::vector<SortEntry>& entries() { return m_entries; }
    const std::vector<SortEntry>& entries() const { return m_entries; }
    // Drops the entries whose output name is gone; answers the names not sorted yet.
    QStringList RefreshNames(const SelectList& select);
    QString GetOrderText(const SelectList& select, const QStringList& fields) const;
    // The page's buttons: append ascending, remove, flip the order, move one place.
    void add(const QString& name);
    void remove(int index);
    void toggleOrder(int index);
    void move(int index, int to);

private:
    std::vector<SortEntry> m_entries;
};

// The SELECT text: the select list with its continuation lines lined up, FROM (even when empty),
// WHERE when the tree text is not blank, GROUP BY and HAVING only with a non-empty GROUP BY
// list, ORDER BY when there is a sort.
QString GenerateSQL(const SelectList& select, const QStringList& fields, const QString& fromText,
                    const QString& whereText, const QString& havingText, const QString& orderText);

} // namespace querybuilder
