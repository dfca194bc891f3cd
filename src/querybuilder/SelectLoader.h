#pragma once
// Reading SELECT text into the builder: the FROM clause becomes boxes and links, the select
// list the selection rows, WHERE and HAVING the two condition trees, ORDER BY the sort list.
// What the builder writes reads back to the same model; a statement the model cannot hold
// whole (UNION, a common table expression, a derived table, a join the links cannot express, a
// GROUP BY or an ORDER BY the pages would write otherwise) is refused with a message that names
// what could not be read, and nothing of it is loaded.
#include <QString>
#include <QStringList>

namespace querybuilder {

class ConditionTree;
class QueryModel;

// The stored names of the tables, views and procedures in the FROM clause, each once, in
// order. Throws QueryBuilderError for the forms LoadSelect refuses before it reads a table.
QStringList SelectObjectNames(const QString& text);

// Fills a model whose diagram is empty; the model's provider answers the field lists. Throws
// QueryBuilderError with what could not be read; the model is then half filled and is to be
// thrown away.
void LoadSelect(const QString& text, QueryModel& model);

// Reads a condition, the text after WHERE or HAVING, into the tree; with having, aggregate calls
// go to the function elements. Throws QueryBuilderError as LoadSelect does, the tree then reset.
void LoadConditionText(const QString& text, ConditionTree& tree, bool having);

} // namespace querybuilder
