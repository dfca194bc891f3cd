/*
 * Reads SELECT text into a query model: boxes and links from the FROM clause, then the select
 * rows, both condition trees and the sort list. As a last step it has the model write its SQL
 * again and compares the GROUP BY columns and the joins with those read, so that a statement the
 * diagram would alter is turned down. Failures go through refuse, and the code after such a call
 * counts on it not returning. Nothing is rolled back here: a refusal part way leaves the model
 * partly filled. The rows and sort entries are cleared before loading, the diagram's boxes are
 * not.
 */
#include "SelectLoader.h"

#include "ConditionReader.h"
#include "ProcArguments.h"
#include "QueryBuilderError.h"
#include "QueryModel.h"
#include "SelectStatement.h"

#include "model/SqlLiteral.h"

#include <QSet>

#include <algorithm>

namespace querybuilder {

namespace {

// Item and alias of one select-list entry.
struct SelectItem {
    SqlTokens expression;
    // Empty when the item has no alias.
    QString alias;
};

// Splits "expression AS name" and "expression name". An item with neither form comes back whole,
// with an empty alias.
SelectItem splitAlias(const SqlTokens& item)
{
    const qsizetype n = item.size();
    // Three tokens are the least that leave an expression in front of AS.
    if (n >= 3 && isWord(item.at(n - 2), "AS") && item.back().isName())
        return {sliceTokens(item, 0, n - 2), item.back().text};
    // Without AS, a closing name is an alias when the token before it can end a value. In C.NAME N
    // the N follows a name and is one; in C.NAME the last token follows a point, and in A + B an
    // operator, so both stay whole. The keyword test on the last token keeps the END of "THEN 1
    // END" from being taken for an alias of 1.
    if (n >= 2 && item.back().isName() && !(item.back().kind == SqlToken::Word && isExpressionKeyword(item.back().text))) {
        const SqlToken& before = item.at(n - 2);
        const bool endsValue = before.kind == SqlToken::Number || before.kind == SqlToken::String
                               || before.kind == SqlToken::QuotedName || before.kind == SqlToken::Parameter
                               || before.is(")")
                               || (before.kind == SqlToken::Word
                                   && (!isExpressionKeyword(before.text) || before.text == QLatin1String("END")
                                       || before.text == QLatin1String("NULL") || before.text == QLatin1String("TRUE")
                                       || before.text == QLatin1String("FALSE")));
        if (endsValue)
            return {sliceTokens(item, 0, n - 1), item.back().text};
    }
    return {item, QString()};
}

// Keeps references to the statement and the model, so both must outlive it. One object serves one
// run.
class Loader {
public:
    Loader(const Statement& statement, QueryModel& model) : m_s(statement), m_model(model), m_diagram(model.diagram()) {}

    // The order matters. Column references resolve against the boxes, so the FROM clause comes
    // first; ORDER BY looks its items up among the select rows, so it follows them; the check at
    // the end needs everything in place.
    void run()
    {
        const QList<FromItem> items = readFrom(m_s.tokens, m_s.from);
        for (const FromItem& item : items)
            loadItem(item);
        // addBox writes the aliases straight into the boxes, so the list of available fields has
        // to be built again before the generator checks rows against it.
        m_model.refreshAvailableFields();
        // The joins are described now, from the text as read, for comparison with the generated
        // text in verify.
        const QStringList fromTyped = describeFrom(items);
        loadSelectList();
        loadConditionTree(m_s.tokens, m_s.where, m_model.where(), false);
        loadConditionTree(m_s.tokens, m_s.having, m_model.having(), true);
        loadOrder();
        verify(fromTyped);
    }

private:
    // Boxes.

    TnoxJXTable* addBox(const TableRef& ref)
    {
        std::optional<TableFields> fields;
        // An exception from the provider becomes a refusal that names the table. A model without a
        // provider has no field lists, so its tables count as not found.
        try {
            fields = m_model.provider ? m_model.provider(ref.objectName) : std::nullopt;
        } catch (const std::exception& error) {
            refuse(ref.written + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
        if (!fields)
            refuse(QStringLiteral("Could not find table") + QStringLiteral(": ") + ref.written);
        TnoxJXTable* box = m_diagram.AddTable(model::Identifier(ref.objectName), *fields);
        if (!box)
            refuse(QStringLiteral("The table %1 was not let into the diagram.").arg(ref.written));
        // The FROM order is kept: the new box goes behind those before it.
        m_diagram.sendToBack(box);
        // All later lookups go by this reference, the alias if there is one and the table name if
        // not, so it must lead to a single box. The clash is looked for before the alias is
        // stored.
        const QString reference = ref.alias.isEmpty() ? box->TableName : ref.alias;
        const TnoxJXTable* other = m_diagram.FindTable(reference);
        if (other && other != box)
            refuse(QStringLiteral("%1 names two tables of the FROM clause; give each its own alias.").arg(reference));
        // An alias that merely repeats the table name is stored as none.
        box->Alias = reference == box->TableName ? QString() : reference;
        loadArguments(ref, *box);
        return box;
    }

    // Pairs the procedure's parameter rows with the arguments by position and stores the values in
    // the box.
    void loadArguments(const TableRef& ref, TnoxJXTable& box)
    {
        std::vector<TnoxJXListItem*> parameters;
        for (const auto& row : box.Items)
            if (row->Kind == RowKind::Parameter)
                parameters.push_back(row.get());
        if (!box.IsProcedure) {
            if (ref.hasArguments)
                refuse(QStringLiteral("%1 is a table or view: it takes no arguments.").arg(ref.written));
            return;
        }
        // The counts must agree exactly. A procedure without input parameters passes with no
        // arguments, whether or not parentheses were written.
        if (qsizetype(parameters.size()) != ref.arguments.size())
            refuse(QStringLiteral("%1 takes %2 input parameters; the text gives %3.")
                       .arg(ref.written)
                       .arg(parameters.size())
                       .arg(ref.arguments.size()));
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const SqlTokens& argument = ref.arguments.at(qsizetype(i));
            const QString text = renderTokens(argument);
            // A box holds a value or its own placeholder: a literal, NULL, TRUE or FALSE, or
            // ":NAME" as the box writes it.
            const qsizetype first = argument.size() == 2 && (argument.front().is("-") || argument.front().is("+")) ? 1 : 0;
            // A signed number is two tokens, so value points past the sign: "-5" gives first 1 and
            // the token 5. Longer arguments leave value null. With a sign in front just a number
            // is accepted, so "-NULL" is no literal.
            const SqlToken* value = argument.size() == first + 1 ? &argument.at(first) : nullptr;
            // This is the row's place among all rows of the box, not among the parameters, and the
            // placeholder name is built from it.
            const int index = box.indexOf(parameters[i]);
            const bool literal = value
                                 && (value->kind == SqlToken::Number
                                     || (first == 0
                                         && (value->kind == SqlToken::String || value->text == QLatin1String("?")
                                             || value->text == QLatin1Char(':') + ParamPlaceholderName(parameters[i]->FieldName, index)
                                             || (value->kind == SqlToken::Word
                                                 && QStringList{"NULL", "TRUE", "FALSE"}.contains(value->text)))));
            // A double the server reads only as an expression is written as one: it reads back.
            const FieldType type = parameters[i]->DataType;
            const bool exactDouble = !literal && (type == FieldType::Float || type == FieldType::Double)
                                     && model::SqlDoubleOfLiteral(text).has_value();
            // assignProcArgument runs when one of the two tests has passed, and it can still turn
            // the text down for this parameter.
            if ((!literal && !exactDouble) || !assignProcArgument(*parameters[i], text))
                refuse(QStringLiteral("The argument %1 of %2 cannot be shown in the diagram: a procedure box takes "
                                      "values and its own placeholders (:%3).")
                           .arg(text, ref.written,
                                ParamPlaceholderName(parameters[i]->FieldName, box.indexOf(parameters[i]))));
        }
    }

    // Loads one comma-separated part of the FROM clause: its first table, then the joins from left
    // to right.
    void loadItem(const FromItem& item)
    {
        std::vector<TnoxJXTable*> boxes{addBox(item.root)};
        for (const JoinPart& join : item.joins) {
            TnoxJXTable* joined = addBox(join.table);
            QList<JoinComparison> comparisons;
            readJoinComparisons(join.condition, join.table.written, comparisons);
            // A join condition may name the tables already read in this part and the one being
            // joined. Tables of other comma parts are not candidates.
            std::vector<TnoxJXTable*> candidates = boxes;
            candidates.push_back(joined);
            // A condition of several comparisons makes a link for each, all with the same join
            // word.
            for (const JoinComparison& comparison : comparisons)
                addLink(comparison, joined, candidates, join.word);
            boxes.push_back(joined);
        }
    }

    // Turns one comparison of a join condition into a link between two field rows, or refuses it
    // with the reason.
    void addLink(const JoinComparison& comparison, TnoxJXTable* joined, const std::vector<TnoxJXTable*>& candidates,
                 const QString& word)
    {
        const auto first = resolveField(comparison.left, candidates);
        const auto second = resolveField(comparison.right, candidates);
        auto notALink = [&](const QString& why) {
            refuse(QStringLiteral("The join condition %1 cannot be shown as a link: %2.").arg(comparison.text, why));
        };
        if (!first.second || !second.second)
            notALink(QStringLiteral("a link joins a column of one table to a column of another"));
        if (first.first == second.first)
            notALink(QStringLiteral("both columns belong to %1").arg(first.first->GetAliasOrName()));
        // The link has to touch the table its JOIN brings in. In "A JOIN B ON ... JOIN C ON A.X =
        // B.Y" the last condition says nothing of C and could not be written back in its place.
        if (first.first != joined && second.first != joined)
            notALink(QStringLiteral("it does not name a column of %1, the table its JOIN brings in")
                         .arg(joined->GetAliasOrName()));
        const int index = operatorIndexOf(comparison.sign);
        if (index < 0)
            notALink(QStringLiteral("a link compares with =, <>, <, >, <= or >="));
        // The same condition twice is one link; the same columns with another operator are two.
        for (const auto& existing : m_diagram.links()) {
            // Both directions are tested, since A.X < B.Y and B.Y > A.X are the same condition.
            if ((existing->LeftItem == first.second && existing->RightItem == second.second
                 && existing->OperatorIndex == index)
                || (existing->LeftItem == second.second && existing->RightItem == first.second
                    && existing->OperatorIndex == mirroredOperator(index)))
                return;
        }
        TnoxJXLink* link = m_diagram.AddLink(first.first, second.first, first.second, second.second);
        if (!link)
            notALink(QStringLiteral("the link was not let into the diagram"));
        // The link may hold the two fields the other way round. If A.X < B.Y is stored with B.Y on
        // the left, its operator has to become >.
        link->OperatorIndex = link->LeftItem == first.second ? index : mirroredOperator(index);
        TnoxJXJoin& join = *link->Join;
        const TnoxJXTable* earlier = first.first == joined ? second.first : first.first;
        // Kind 0 is an inner join, 1 keeps the unmatched rows of join.First, 2 those of the other
        // table, 3 those of both. LEFT keeps the earlier table and RIGHT the joined one, so the
        // kind depends on which of them is First: "A LEFT JOIN B" is 1 when First is A and 2 when
        // it is B.
        int kind = 0;
        if (word == QLatin1String("FULL"))
            kind = 3;
        else if (word == QLatin1String("LEFT"))
            kind = earlier == join.First ? 1 : 2;
        else if (word == QLatin1String("RIGHT"))
            kind = joined == join.First ? 1 : 2;
        join.JoinKind = kind;
    }

    // The box and the field row a column reference names, among the given boxes.
    std::pair<TnoxJXTable*, TnoxJXListItem*> resolveField(const SqlTokens& tokens,
                                                          const std::vector<TnoxJXTable*>& candidates) const
    {
        // Parameter rows of a procedure box are passed over, as they are inputs and not columns.
        auto fieldOf = [](const TnoxJXTable* box, const QString& name) -> TnoxJXListItem* {
            TnoxJXListItem* row = box->FindItem(name);
            return row && row->Kind == RowKind::Field ? row : nullptr;
        };
        // An unqualified name is looked for in all candidates, and a second hit makes it
        // ambiguous. Failure is a pair of null pointers, so callers need to test just the row.
        if (tokens.size() == 1 && tokens.front().isName()) {
            std::pair<TnoxJXTable*, TnoxJXListItem*> found{nullptr, nullptr};
            for (TnoxJXTable* box : candidates) {
                if (TnoxJXListItem* row = fieldOf(box, tokens.front().text)) {
                    if (found.second)
                        return {nullptr, nullptr}; // ambiguous
                    found = {box, row};
                }
            }
            return found;
        }
        if (tokens.size() == 3 && tokens.at(0).isName() && tokens.at(1).is(".") && tokens.at(2).isName()) {
            TnoxJXTable* box = m_diagram.FindTable(tokens.at(0).text);
            // The diagram may know the box while the clause being read may not refer to it, so it
            // must be a candidate too.
            if (!box || std::find(candidates.begin(), candidates.end(), box) == candidates.end())
                return {nullptr, nullptr};
            TnoxJXListItem* row = fieldOf(box, tokens.at(2).text);
            return {row ? box : nullptr, row};
        }
        return {nullptr, nullptr};
    }

    std::vector<TnoxJXTable*> allBoxes() const
    {
        std::vector<TnoxJXTable*> boxes;
        for (const auto& box : m_diagram.boxes())
            boxes.push_back(box.get());
        return boxes;
    }

    // A column reference written the way the diagram names it; other text as read.
    QString canonical(const SqlTokens& tokens) const
    {
        // Two spellings of one column become equal this way: with a single box C that has a field
        // NAME, both NAME and C.NAME give C.NAME. The lookups for ORDER BY and GROUP BY rest on
        // this.
        const auto [box, row] = resolveField(tokens, allBoxes());
        return row ? box->GetAliasOrName() + QLatin1Char('.') + row->Name : renderTokens(tokens);
    }

    // The FROM clause as comparable lines: per item its tables in order, each join with its
    // word and its conditions (each written with the sides in a fixed order).
    QStringList describeFrom(const QList<FromItem>& items) const
    {
        // This runs on the text as read and again on the generated text, both times against the
        // same diagram, so differences in spelling, side order or repeated conditions do not count
        // as changes.
        QStringList lines;
        for (const FromItem& item : items) {
            bool outer = false;
            QStringList tables{referenceOf(item.root)};
            QStringList conditions;
            QStringList sequence;
            std::vector<TnoxJXTable*> boxes;
            // The boxes are gathered as the joins go by, so that unqualified columns resolve among
            // the same tables as in loadItem.
            if (TnoxJXTable* root = m_diagram.FindTable(referenceOf(item.root)))
                boxes.push_back(root);
            for (const JoinPart& join : item.joins) {
                outer = outer || join.word != QLatin1String("INNER");
                if (TnoxJXTable* joined = m_diagram.FindTable(referenceOf(join.table)))
                    boxes.push_back(joined);
                QList<JoinComparison> comparisons;
                readJoinComparisons(join.condition, join.table.written, comparisons);
                QStringList texts;
                for (const JoinComparison& comparison : comparisons)
                    texts << describeComparison(comparison, boxes);
                // Sorting and dropping repeats makes the order of conditions within one ON
                // irrelevant.
                texts.sort();
                texts.removeDuplicates();
                tables << referenceOf(join.table);
                conditions << texts;
                sequence << join.word + u' ' + referenceOf(join.table) + QStringLiteral(" ON ")
                                + texts.join(QLatin1String(" AND "));
            }
            // One outer join makes the order of the whole part count, because moving a table
            // across it can change the result.
            if (outer) {
                lines << tables.front() + u' ' + sequence.join(u' ');
            } else {
                // Inner joins may be written in any order.
                tables.sort();
                conditions.sort();
                conditions.removeDuplicates();
                lines << tables.join(u',') + QStringLiteral(" ON ") + conditions.join(QLatin1String(" AND "));
            }
        }
        return lines;
    }

    // Gives the name under which the diagram knows the table, so that both passes of describeFrom
    // agree; without a box it falls back to the text.
    QString referenceOf(const TableRef& ref) const
    {
        const TnoxJXTable* box = m_diagram.FindTable(ref.alias.isEmpty() ? ref.written : ref.alias);
        return box ? box->GetAliasOrName() : ref.alias.isEmpty() ? ref.written : ref.alias;
    }

    QString describeComparison(const JoinComparison& comparison, const std::vector<TnoxJXTable*>& boxes) const
    {
        auto side = [&](const SqlTokens& tokens) {
            const auto [box, row] = resolveField(tokens, boxes);
            return row ? box->GetAliasOrName() + QLatin1Char('.') + row->Name : renderTokens(tokens);
        };
        QString left = side(comparison.left);
        QString right = side(comparison.right);
        int index = operatorIndexOf(comparison.sign);
        // The sides are put in alphabetical order and the operator turned with them: "B.Y > A.X"
        // becomes "A.X < B.Y".
        if (right < left) {
            std::swap(left, right);
            index = mirroredOperator(index);
        }
        return left + u' ' + (index >= 0 ? linkOperators().at(index) : comparison.sign) + u' ' + right;
    }

    // Select list.

    QString outputNameFor(const SqlTokens& expression, const QString& text) const
    {
        // For a single token, such as a literal, the default name is the one writesAlias compares
        // with, so no alias is added to the written text.
        if (expression.size() == 1)
            return SelectList::defaultOutputName(QString(), text);
        // Longer expressions take the first free name: FIELD_NAME1, or FIELD_NAME2 if a row read
        // before already has that one.
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("FIELD_NAME%1").arg(n);
            const auto& rows = m_model.select().rows();
            if (std::none_of(rows.begin(), rows.end(), [&name](const SelectRow& row) {
                    return row.outputName.compare(name, Qt::CaseInsensitive) == 0;
                }))
                return name;
        }
    }

    // Writes out a star as one row per column of the box; parameter rows are left out.
    void addAllFields(const TnoxJXTable& box)
    {
        for (const auto& row : box.Items) {
            if (row->Kind != RowKind::Field)
                continue;
            const QString expression = box.GetAliasOrName() + QLatin1Char('.') + row->Name;
            m_model.select().rows().push_back(
                SelectRow{SelectList::defaultOutputName(QString(), expression), QString(), expression});
        }
    }

    // Reads the select list item by item, from the most special form to the general one: a star, a
    // table's star, a single aggregate call, then a column or other expression.
    void loadSelectList()
    {
        SelectList& select = m_model.select();
        select.rows().clear();
        select.distinct = m_s.distinct;
        for (const SqlTokens& entry : splitAtCommas(m_s.tokens, m_s.select.from, m_s.select.to)) {
            if (entry.isEmpty())
                refuse(QStringLiteral("The select list holds an empty item between two commas."));
            const SelectItem item = splitAlias(entry);
            const SqlTokens& e = item.expression;
            if (e.size() == 1 && e.front().is("*")) {
                if (!item.alias.isEmpty())
                    refuse(QStringLiteral("* cannot have an alias."));
                // The star is replaced by the columns themselves, so generated text lists them by
                // name.
                for (const auto& box : m_diagram.boxes())
                    addAllFields(*box);
                continue;
            }
            if (e.size() == 3 && e.at(0).isName() && e.at(1).is(".") && e.at(2).is("*")) {
                const TnoxJXTable* box = m_diagram.FindTable(e.at(0).text);
                if (!box)
                    refuse(QStringLiteral("Could not find table") + QStringLiteral(": ") + e.at(0).text);
                addAllFields(*box);
                continue;
            }
            // The parenthesis opened after the function name must close at the last token.
            // SUM(A.X) fits; SUM(A.X) + 1 does not and is kept as a plain expression.
            if (e.size() >= 3 && e.front().kind == SqlToken::Word && aggregates().contains(e.front().text)
                && e.at(1).is("(") && closingParenthesis(e, 1) == e.size() - 1) {
                const QString aggregate = e.front().text;
                // A lone column inside the call is written in the diagram's form, so SUM(QTY) is
                // stored as SUM over O.QTY when box O holds the field.
                const QString arguments = canonical(sliceTokens(e, 2, e.size() - 1));
                select.rows().push_back(SelectRow{item.alias.isEmpty() ? SelectList::defaultOutputName(aggregate, arguments)
                                                                       : item.alias,
                                                  aggregate, arguments});
                continue;
            }
            // A resolved column takes the diagram's spelling, which lets it match the list of
            // available fields when GROUP BY is built.
            const auto [box, row] = resolveField(e, allBoxes());
            const QString expression = row ? box->GetAliasOrName() + QLatin1Char('.') + row->Name : renderTokens(e);
            QString name = item.alias;
            if (name.isEmpty())
                name = row ? SelectList::defaultOutputName(QString(), expression) : outputNameFor(e, expression);
            select.rows().push_back(SelectRow{name, QString(), expression});
        }
        // Ticking waits until the rows are complete. Aggregate rows are left out, as a tick stands
        // for the plain field.
        for (const SelectRow& row : select.rows())
            if (row.aggregate.trimmed().isEmpty())
                m_model.selectFieldAdded(row.expression);
    }

    // ORDER BY.

    int rowOfOrderItem(const SqlTokens& expression) const
    {
        // Finds the 0-based select row an ORDER BY item means, or -1. The tries run in this order:
        // position, column or expression, output name, aggregate call.
        const auto& rows = m_model.select().rows();
        if (expression.size() == 1 && expression.front().kind == SqlToken::Number) {
            bool ok = false;
            // The position is 1-based and counts the columns a star was expanded into. Text that
            // is no whole number, such as 1.5, fails the conversion and gives -1.
            const int n = expression.front().text.toInt(&ok);
            return ok && n >= 1 && n <= int(rows.size()) ? n - 1 : -1;
        }
        const QString text = canonical(expression);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].aggregate.trimmed().isEmpty() && rows[i].expression.compare(text, Qt::CaseInsensitive) == 0)
                return int(i);
        // A lone name that matched no column can still be an alias. The comparison is exact here.
        if (expression.size() == 1 && expression.front().isName()) {
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].outputName == expression.front().text)
                    return int(i);
        }
        // A row keeps its function and argument apart, so they are joined as SUM(O.QTY) to compare
        // with the item's text.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SelectRow& row = rows[i];
            if (!row.aggregate.trimmed().isEmpty()
                && (row.aggregate + QLatin1Char('(') + row.expression + QLatin1Char(')')).compare(text, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }

    // Uses the same rule as the sort list's own lookup, the first row whose name matches without
    // regard to case; the renaming in loadOrder relies on the two agreeing.
    int firstRowNamed(const QString& name) const
    {
        const auto& rows = m_model.select().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].outputName.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    // Replaces the sort entries with those of the text. It may rename select rows on the way, so
    // the select list has to be loaded before.
    void loadOrder()
    {
        SortList& sort = m_model.sort();
        sort.entries().clear();
        if (!m_s.orderBy.present())
            return;
        auto& rows = m_model.select().rows();
        // The entry is a copy, because its direction word is cut off below.
        for (SqlTokens entry : splitAtCommas(m_s.tokens, m_s.orderBy.from, m_s.orderBy.to)) {
            const QString written = renderTokens(entry);
            // This test comes before the one for the direction, since FIRST or LAST would stand
            // where the direction word is expected.
            if (entry.size() >= 2 && isWord(entry.at(entry.size() - 2), "NULLS"))
                refuse(QStringLiteral("ORDER BY %1: the Sorting page has no place for NULLS FIRST or LAST.").arg(written));
            bool descending = false;
            if (!entry.isEmpty() && entry.back().kind == SqlToken::Word
                && QStringList{"ASC", "ASCENDING", "DESC", "DESCENDING"}.contains(entry.back().text)) {
                // The prefix covers DESC and DESCENDING; both ascending words leave the flag
                // false.
                descending = entry.back().text.startsWith(QLatin1String("DESC"));
                entry.removeLast();
            }
            if (entry.isEmpty())
                refuse(QStringLiteral("ORDER BY holds an empty item."));
            const int row = rowOfOrderItem(entry);
            if (row < 0)
                refuse(QStringLiteral("ORDER BY %1: the Sorting page sorts by the columns of the select list, and this "
                                      "is not one of them.")
                           .arg(written));
            // The sort finds its row by name: a row named like one before it gets a name of its own.
            SelectRow& selected = rows[std::size_t(row)];
            // With C.NAME and O.NAME both called NAME, "ORDER BY O.NAME" would sort by the first.
            // The second row is renamed NAME1 instead, which also gives it an alias in the written
            // text.
            if (firstRowNamed(selected.outputName) != row) {
                const QString base = selected.outputName.trimmed().isEmpty() ? QStringLiteral("FIELD_NAME")
                                                                             : selected.outputName;
                for (int n = 1;; ++n) {
                    const QString name = base + QString::number(n);
                    if (firstRowNamed(name) < 0) {
                        // A number appended behind the closing quote would not be a valid name, so
                        // a repeated quoted name is refused.
                        if (base.startsWith(u'"'))
                            refuse(QStringLiteral("ORDER BY %1: two columns of the select list are named %2.")
                                       .arg(written, base));
                        selected.outputName = name;
                        break;
                    }
                }
            }
            sort.entries().push_back(SortEntry{selected.outputName, descending});
        }
    }

    // What the pages write must be the statement that was read.

    QStringList typedGroupBy() const
    {
        // Lists the grouping terms of the text in the form the select rows use, in upper case, for
        // comparison with the generated list.
        QStringList groups;
        if (!m_s.groupBy.present())
            return groups;
        const auto& rows = m_model.select().rows();
        for (const SqlTokens& entry : splitAtCommas(m_s.tokens, m_s.groupBy.from, m_s.groupBy.to)) {
            // A number stands for a select column: "GROUP BY 2" yields the expression of the
            // second row.
            if (entry.size() == 1 && entry.front().kind == SqlToken::Number) {
                const int n = entry.front().text.toInt();
                if (n < 1 || n > int(rows.size()))
                    refuse(QStringLiteral("GROUP BY %1: the select list has no column %1.").arg(entry.front().text));
                groups << rows[std::size_t(n - 1)].expression.toUpper();
            } else {
                groups << canonical(entry).toUpper();
            }
        }
        return groups;
    }

    // Writes the statement from the loaded model and refuses it when its grouping or joins differ
    // from the text. It changes nothing in the model.
    void verify(const QStringList& fromTyped)
    {
        QString generated;
        try {
            // The generator throws when a query with aggregates has a row that is neither an
            // aggregate nor a known field; that becomes a refusal too.
            generated = m_model.GenerateSQL();
        } catch (const QueryBuilderError& error) {
            refuse(error.message());
        }
        const QStringList selectTexts = m_model.select().GetSelectTexts(m_model.availableFields());
        QStringList written;
        // The list is taken apart at the same ", " that GetSelectTexts puts between its terms.
        if (selectTexts.size() > 1 && !selectTexts.at(1).trimmed().isEmpty())
            for (const QString& group : selectTexts.at(1).split(QStringLiteral(", ")))
                written << group.trimmed().toUpper();
        QStringList typed = typedGroupBy();
        // The lists are compared as sets, so order and repeats do not matter. For "SELECT C.NAME,
        // COUNT(*)" the written list is C.NAME: a text without GROUP BY passes, one with "GROUP BY
        // C.ID" is refused.
        typed.removeDuplicates();
        written.removeDuplicates();
        // Without a GROUP BY of its own the text gets the one its columns need; one it gives must
        // be that one.
        if ((m_s.groupBy.present() || written.isEmpty())
            && QSet<QString>(typed.begin(), typed.end()) != QSet<QString>(written.begin(), written.end())) {
            const auto& rows = m_model.select().rows();
            // Without any aggregate the model writes no GROUP BY at all, which deserves a plainer
            // message than a list of columns.
            if (std::none_of(rows.begin(), rows.end(), [](const SelectRow& row) { return !row.aggregate.trimmed().isEmpty(); }))
                refuse(QStringLiteral("GROUP BY cannot be shown in the diagram: the select list has no column that is "
                                      "an aggregate (SUM, MIN, MAX, AVG or COUNT) of its own."));
            refuse(QStringLiteral("GROUP BY %1 cannot be shown in the diagram: it groups by the columns of the select "
                                  "list that are not aggregates, %2.")
                       .arg(m_s.text(m_s.groupBy), written.isEmpty() ? QStringLiteral("and this select list has none")
                                                                     : written.join(QLatin1String(", "))));
        }
        // The generator writes HAVING just after a non-empty GROUP BY, so the condition would
        // otherwise vanish from the text unnoticed.
        if (m_s.having.present() && written.isEmpty())
            refuse(QStringLiteral("HAVING cannot be shown in the diagram without a GROUP BY of the select list's "
                                  "columns."));
        // The joins written back are the joins read.
        const Statement again = splitStatement(generated);
        // The links are in the diagram by now, but the generated text may order the joins
        // differently. Inner joins pass in another order, as describeFrom sorts them; a part with
        // an outer join has to match as it stands.
        if (describeFrom(readFrom(again.tokens, again.from)) != fromTyped)
            refuse(QStringLiteral("The joins of this FROM clause cannot be written back in the same order: the "
                                  "diagram writes each table's joins after it."));
    }

    const Statement& m_s;
    QueryModel& m_model;
    Diagram& m_diagram;
};

} // namespace

// Collects the tables and procedures of the FROM clause in order of appearance, leaving out
// repeats. It works from the text alone and needs no model.
QStringList SelectObjectNames(const QString& text)
{
    const Statement statement = splitStatement(text);
    QStringList names;
    for (const FromItem& item : readFrom(statement.tokens, statement.from)) {
        if (!names.contains(item.root.objectName))
            names << item.root.objectName;
        for (const JoinPart& join : item.joins)
            if (!names.contains(join.table.objectName))
                names << join.table.objectName;
    }
    return names;
}

// The statement is a local that lives until run is done, as the loader merely refers to it.
void LoadSelect(const QString& text, QueryModel& model)
{
    const Statement statement = splitStatement(text);
    Loader(statement, model).run();
}

} // namespace querybuilder
