/*
 * Parses a SELECT statement into a tree of nodes and renders nodes back to text. All levels of
 * parseText eat from the front of one shared string: a node takes what belongs to it, and a word
 * that ends it is put back for its parent to read again. A node's Section picks the rules for its
 * words, and its Kind decides which words or commas end it. Create must prepare the text first,
 * because the word lists hold capitals and the blank is the only white space the scanner knows.
 * Aliases are stored as a node's last child, where AliasOf looks for them.
 */
#include "TnoxJXParser.h"

#include "QueryBuilderError.h"

#include <QStringList>

namespace querybuilder {

namespace {

const QString OperatorCharacters = QStringLiteral("=<>!+-*/|");

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

bool isDelimiter(QChar c)
{
    // Points are not delimiters, so a qualified name such as T.A is read as one word.
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')')
           || OperatorCharacters.contains(c);
}

// Index after the quoted part starting at i (its closing quote included, or the end).
qsizetype skipQuoted(const QString& text, qsizetype i)
{
    // A doubled quote closes one part and at once opens the next, so callers that go on scanning
    // pass 'it''s' in two steps.
    const qsizetype close = text.indexOf(text.at(i), i + 1);
    return close < 0 ? text.size() : close + 1;
}

bool inList(const QString& word, std::initializer_list<const char*> list)
{
    for (const char* item : list)
        if (word == QLatin1String(item))
            return true;
    return false;
}

bool isLogicWord(const QString& w) { return inList(w, {"NOT", "AND", "OR"}); }
bool isModifierWord(const QString& w) { return inList(w, {"DISTINCT", "ALL", "SOME", "ANY", "WITH", "ESCAPE"}); }
bool isJoinWord(const QString& w) { return inList(w, {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER"}); }
bool isPredicateWord(const QString& w)
{
    return inList(w, {"BETWEEN", "LIKE", "IN", "IS NULL", "IS NOT NULL", "EXIST", "SINGULAR", "CONTAINING", "STARTING"});
}
bool isFunctionName(const QString& w) { return inList(w, {"COUNT", "MAX", "MIN", "SUM", "AVG", "CAST", "UPPER", "GEN_ID"}); }

// Gives 0 for a word that opens no clause. The two-word names match only after nextWord has joined
// them with a single blank.
int clauseSection(const QString& w)
{
    if (w == QLatin1String("SELECT"))
        return SectionSelect;
    if (w == QLatin1String("FROM"))
        return SectionFrom;
    if (w == QLatin1String("WHERE"))
        return SectionWhere;
    if (w == QLatin1String("GROUP BY"))
        return SectionGroupBy;
    if (w == QLatin1String("HAVING"))
        return SectionHaving;
    if (w == QLatin1String("ORDER BY"))
        return SectionOrderBy;
    return 0;
}

void trimLeft(QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    text.remove(0, i);
}

// A word read too far goes back in front of the text, still a word of its own.
void putBack(QString& text, const QString& word)
{
    // The added blank keeps the word apart from what follows, so the next nextWord call reads the
    // same word again.
    text.prepend(word + QLatin1Char(' '));
}

QString plainWord(QString& text)
{
    // Quoted parts are passed whole, so a blank or comma inside them does not end the word. The
    // result is empty when the text starts with a delimiter.
    qsizetype i = 0;
    while (i < text.size()) {
        if (isQuote(text.at(i)))
            i = skipQuoted(text, i);
        else if (isDelimiter(text.at(i)))
            break;
        else
            ++i;
    }
    const QString word = text.left(i);
    text.remove(0, i);
    return word;
}

// True when the text, blanks trimmed, begins with the whole word.
bool startsWithWord(const QString& text, const QString& word)
{
    QString rest = text;
    trimLeft(rest);
    // The character after the word has to be a delimiter, or "ORDER BYTES" would be taken for
    // ORDER BY.
    return rest.startsWith(word) && (rest.size() == word.size() || isDelimiter(rest.at(word.size())));
}

// Reads one word and joins GROUP BY, ORDER BY, IS NULL and IS NOT NULL into a single one, whatever
// number of blanks separates their parts.
QString nextWord(QString& text)
{
    QString word = plainWord(text);
    if ((word == QLatin1String("GROUP") || word == QLatin1String("ORDER")) && startsWithWord(text, QStringLiteral("BY"))) {
        trimLeft(text);
        text.remove(0, 2);
        trimLeft(text);
        return word + QLatin1String(" BY");
    }
    if (word == QLatin1String("IS")) {
        // Reads ahead on a copy and stores it only on success. When no NULL follows, "IS" is
        // returned alone and the text behind it is untouched.
        QString copy = text;
        trimLeft(copy);
        QString next = plainWord(copy);
        QString result = QStringLiteral("IS NULL");
        if (next == QLatin1String("NOT")) {
            trimLeft(copy);
            next = plainWord(copy);
            result = QStringLiteral("IS NOT NULL");
        }
        if (next.trimmed() == QLatin1String("NULL")) {
            text = copy;
            return result;
        }
    }
    return word;
}

// The group from the opening parenthesis to its match (or to the end), removed from the text.
// Parentheses inside quoted literals and names do not count.
QString extractParenthesised(QString& text)
{
    // The text must begin with "(". In "(A (B)) C" the depth goes 1, 2, 1, 0, so "(A (B))" is cut
    // out and " C" remains.
    int depth = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        if (isQuote(text.at(i))) {
            // One less than the index behind the quoted part, because the loop adds 1 itself.
            i = skipQuoted(text, i) - 1;
            continue;
        }
        if (text.at(i) == QLatin1Char('('))
            ++depth;
        else if (text.at(i) == QLatin1Char(')') && --depth == 0)
            break;
    }
    const QString group = text.left(i + 1);
    text.remove(0, i + 1);
    return group;
}

QString groupContent(const QString& group)
{
    // "(A)" and an unclosed "(A" both give "A"; for a lone "(" the length comes to 0 and the
    // content is empty.
    const qsizetype end = group.endsWith(QLatin1Char(')')) && group.size() > 1 ? group.size() - 1 : group.size();
    return group.mid(1, end - 1);
}

// Takes a following alias, with or without AS, off the text and adds it as the element's last
// child. It has to be called right after the element is read, while the blank that separates the
// alias still leads the text.
void readAlias(QString& text, TnoxJXParser& element)
{
    if (text.size() <= 1 || text.at(0) != QLatin1Char(' '))
        return;
    // Works on a copy, so a refused word costs nothing: in "A FROM T" the word FROM starts a
    // clause and is still there for parseText.
    QString rest = text.mid(1);
    QString word = nextWord(rest);
    if (word == QLatin1String("AS")) {
        rest.remove(0, 1);
        word = nextWord(rest);
    }
    const int section = clauseSection(word);
    if (word.trimmed().isEmpty() || isJoinWord(word) || word == QLatin1String("ON")
        || (section != 0 && section != SectionSelect))
        return; // put back: the text stays as it was
    text = rest;
    element.Children.push_back(std::make_unique<TnoxJXParser>(KindAlias, SectionElement, word));
}

} // namespace

std::unique_ptr<TnoxJXParser> TnoxJXParser::Create(const QString& statement)
{
    // Upper-casing comes first because later comparisons are case-sensitive; quoted parts keep
    // their letters.
    QString text = UpperOutsideQuotes(statement.trimmed());
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (nextWord(text) != QLatin1String("SELECT"))
        throw QueryBuilderError(QStringLiteral("Given statement is not SELECT clause"));
    // A quote that is never closed would take the rest of the statement as one name or literal,
    // which the builder could not write back as it was.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isQuote(text.at(i)))
            continue;
        if (text.indexOf(text.at(i), i + 1) < 0)
            throw QueryBuilderError(QStringLiteral("Given statement has a quote that is not closed"));
        i = skipQuoted(text, i) - 1;
    }
    // The root is the SELECT clause itself, so the columns become its children, and so do FROM,
    // WHERE and the clauses after them.
    auto root = std::make_unique<TnoxJXParser>(KindClause, SectionSelect, QStringLiteral("SELECT"));
    root->parseText(text);
    return root;
}

TnoxJXParser* TnoxJXParser::addChild(int kind, int section, const QString& text)
{
    Children.push_back(std::make_unique<TnoxJXParser>(kind, section, text));
    // Children owns the node. The pointer stays valid when the vector grows, because only the
    // unique_ptr moves and not the node.
    return Children.back().get();
}

bool TnoxJXParser::endsAtComma() const
{
    // A comma after a join's table or ON condition starts the next item of the FROM list.
    return Kind == KindJoin || Kind == KindPredicate || (Kind == KindClause && Text == QLatin1String("ON"));
}

// Reads children off the front of the text until it is empty or something belongs to a parent. The
// text is passed by reference, so after a child returns the parent goes on exactly where the child
// stopped.
void TnoxJXParser::parseText(QString& text)
{
    while (!text.isEmpty()) {
        const QChar first = text.at(0);
        if (first == QLatin1Char(' ') || first == QLatin1Char(',')) {
            // The comma is left in the text on purpose: ON, the join and a predicate each return
            // at it in turn, until a node that doesn't end there drops it as a separator.
            if (first == QLatin1Char(',') && endsAtComma())
                return;
            text.remove(0, 1);
            trimLeft(text);
            continue;
        }
        if (OperatorCharacters.contains(first)) {
            qsizetype n = 0;
            while (n < text.size() && OperatorCharacters.contains(text.at(n)))
                ++n;
            const QString token = text.left(n);
            text.remove(0, n);
            // A star that comes first or after a modifier means all columns, as in "SELECT *",
            // "COUNT(*)" and "SELECT DISTINCT *". After an operand, as in "A * B", it is a
            // multiplication.
            if (token == QLatin1String("*") && (Children.empty() || Children.back()->Kind == KindModifier))
                addElement(token);
            else
                addChild(KindOperator, SectionElement, token);
            continue;
        }
        if (first == QLatin1Char('(')) {
            const QString group = extractParenthesised(text);
            QString content = groupContent(group);
            // The group takes over the Section, so parentheses in a WHERE are read as conditions
            // and those in a select list as columns.
            TnoxJXParser* child = addChild(KindGroup, Section, QStringLiteral("(...)"));
            child->parseText(content);
            if (Section == SectionSelect)
                readAlias(text, *child);
            continue;
        }
        if (first == QLatin1Char(')')) {
            // A closing parenthesis without an opening one: skipped, so the loop always advances.
            text.remove(0, 1);
            continue;
        }
        const QString word = nextWord(text);
        if (isModifierWord(word)) {
            addChild(KindModifier, SectionElement, word);
            continue;
        }
        if (const int section = clauseSection(word)) {
            // A clause may open under a SELECT node, or anywhere if it is itself a SELECT, and
            // only with a section number above that of the last child. FROM therefore gives WHERE
            // back to the SELECT node, where the two become siblings.
            if ((Section == SectionSelect || section == SectionSelect)
                && (Children.empty() || Children.back()->Section < section)) {
                addChild(KindClause, section, word)->parseText(text);
                continue;
            }
            putBack(text, word);
            return;
        }
        // Outside FROM, a name directly followed by "(" is a function call even when the word
        // lists do not know it (LOWER, COALESCE, SUBSTRING).
        const bool called = Section != SectionFrom && text.startsWith(QLatin1Char('(')) && !word.isEmpty()
                            && word.at(0).isLetter() && !isLogicWord(word) && !isPredicateWord(word);
        // A known function name without a parenthesis is no call and goes on as an ordinary word,
        // such as a column named COUNT.
        if (isFunctionName(word) || called) {
            trimLeft(text);
            if (text.startsWith(QLatin1Char('('))) {
                QString content = groupContent(extractParenthesised(text));
                TnoxJXParser* child = addChild(KindFunction, SectionArguments, word);
                child->parseText(content);
                if (Section == SectionSelect)
                    readAlias(text, *child);
                continue;
            }
            // Restores the blank trimmed above, without which readAlias would not see an alias.
            text.prepend(QLatin1Char(' '));
        }
        // False means the word was put back and ends this node; the caller will read it again.
        bool goOn = true;
        switch (Section) {
        case SectionArguments:
        case SectionSelect:
            addElement(word);
            if (Section == SectionSelect && !Children.empty() && !word.trimmed().isEmpty())
                readAlias(text, *Children.back());
            break;
        case SectionFrom:
            goOn = fromWord(text, word);
            break;
        case SectionWhere:
        case SectionHaving:
            goOn = conditionWord(text, word);
            break;
        case SectionGroupBy:
        case SectionOrderBy:
            goOn = orderWord(word);
            break;
        default:
            addChild(KindLiteral, SectionElement, word);
        }
        if (!goOn)
            return;
    }
}

void TnoxJXParser::addElement(const QString& word)
{
    // Empty words make no node, so callers can't rely on a new last child after this call.
    if (word.trimmed().isEmpty())
        return;
    int kind = KindIdentifier;
    const QChar first = word.at(0);
    // Numbers are recognised by their first digit alone. A string such as 'X' opens and closes
    // with the same quote and is a literal; T."A" begins with a letter and is an identifier.
    if (word == QLatin1String("*") || word == QLatin1String("NULL") || word == QLatin1String("USER") || first.isDigit())
        kind = KindLiteral;
    else if (isQuote(first) && word.size() > 1 && word.endsWith(first))
        kind = KindLiteral;
    addChild(kind, SectionElement, word);
}

bool TnoxJXParser::fromWord(QString& text, const QString& word)
{
    if (word.trimmed().isEmpty())
        return true;
    // A join inside a join is handed back, so "A JOIN B JOIN C" gives FROM the children A, JOIN B
    // and JOIN C side by side rather than nested.
    if (isJoinWord(word)) {
        if (Kind == KindJoin) {
            putBack(text, word);
            return false;
        }
        QString join = QStringLiteral("INNER JOIN");
        if (word == QLatin1String("LEFT"))
            join = QStringLiteral("LEFT OUTER JOIN");
        else if (word == QLatin1String("RIGHT"))
            join = QStringLiteral("RIGHT OUTER JOIN");
        else if (word == QLatin1String("FULL") || word == QLatin1String("OUTER"))
            join = QStringLiteral("FULL OUTER JOIN");
        // Drops the rest of the join words up to and including JOIN. After LEFT the text " OUTER
        // JOIN B" has JOIN at position 8, so 7 + 4 characters go and " B" is left.
        if (word != QLatin1String("JOIN")) {
            const int at = PosOutsideQuotes(QStringLiteral("JOIN"), text);
            text.remove(0, at == 0 ? text.size() : at - 1 + 4);
        }
        // Passes on the FROM section, so the joined table and its ON are read by this same method,
        // one level down.
        addChild(KindJoin, Section, join)->parseText(text);
        return true;
    }
    if (word == QLatin1String("ON")) {
        // The section is WHERE although the word is ON, because the join's conditions follow the
        // same rules as a WHERE clause.
        addChild(KindClause, SectionWhere, word)->parseText(text);
        return true;
    }
    trimLeft(text);
    TnoxJXParser* table = nullptr;
    // A name with arguments, such as a procedure that returns rows, becomes a table node of
    // section SectionArguments, which makes RenderNode write the parentheses again.
    if (text.startsWith(QLatin1Char('('))) {
        QString content = groupContent(extractParenthesised(text));
        table = addChild(KindTable, SectionArguments, word);
        table->parseText(content);
    } else {
        // trimLeft has removed the blanks, and readAlias needs one in front of the alias.
        text.prepend(QLatin1Char(' '));
        table = addChild(KindTable, SectionElement, word);
    }
    readAlias(text, *table);
    return true;
}

bool TnoxJXParser::conditionWord(QString& text, const QString& word)
{
    // Ends the ON condition at the next join. The word is put back here and once more by the join
    // node, until the FROM clause opens a new join with it.
    if (isJoinWord(word)) {
        putBack(text, word);
        return false;
    }
    if (!isLogicWord(word)) {
        if (isPredicateWord(word))
            addChild(KindPredicate, Section, word)->parseText(text);
        else
            addElement(word);
        return true;
    }
    if (Kind == KindPredicate) {
        // The first AND of a BETWEEN separates its bounds. In "A BETWEEN 1 AND 2 AND B = 3" the
        // predicate holds one child at the first AND and keeps it; at the second it holds three,
        // so that AND goes back to the condition.
        if (Text == QLatin1String("BETWEEN") && Children.size() < 2) {
            addChild(KindLogic, SectionElement, word);
            return true;
        }
        putBack(text, word);
        return false;
    }
    addChild(KindLogic, SectionElement, word);
    return true;
}

bool TnoxJXParser::orderWord(const QString& word)
{
    if (inList(word, {"ASC", "ASCENDING", "DESC", "DESCENDING"})) {
        // The direction hangs below the column it sorts, so "A DESC" is one item and RenderNode
        // puts no comma between the two.
        if (!Children.empty() && (Children.back()->Kind == KindLiteral || Children.back()->Kind == KindIdentifier))
            Children.back()->addChild(KindModifier, SectionElement, word);
        return true;
    }
    addElement(word);
    return true;
}

// Builds a node's text from its own and that of its children, with single blanks whatever the
// source had. Without withName a function gives only its arguments, and the node's own alias is
// left out; children are rendered with theirs in either case.
QString TnoxJXParser::RenderNode(const TnoxJXParser& node, bool withName)
{
    if (node.Kind == KindAlias)
        return {};
    QString text;
    if (node.Section != SectionArguments)
        text = node.Kind == KindGroup ? QStringLiteral("(") : node.Text;
    else if (withName)
        text = node.Text + QLatin1Char('(');
    // Values of a list are separated by ", "; operators and words stand between blanks.
    auto isValue = [](int kind) {
        return kind == KindGroup || kind == KindLiteral || kind == KindIdentifier || kind == KindTable || kind == KindFunction;
    };
    QString parts;
    // -1 stands for "nothing written yet", so no separator precedes the first child.
    int previous = -1;
    for (const auto& child : node.Children) {
        if (child->Kind == KindAlias)
            continue;
        // Two neighbouring values are list items: A and B give "A, B". In "A + B" the operator
        // between them is no value, so blanks are used.
        if (previous >= 0)
            parts += isValue(previous) && isValue(child->Kind) ? QStringLiteral(", ") : QStringLiteral(" ");
        parts += RenderNode(*child, true);
        previous = child->Kind;
    }
    if (!parts.isEmpty()) {
        // No blank goes after an opening parenthesis: "COUNT(" and "A" give "COUNT(A", and the
        // closing one is added below.
        const bool opened = text.endsWith(QLatin1Char('(')) || text.isEmpty();
        text += (opened ? QString() : QStringLiteral(" ")) + parts;
    }
    if (node.Kind == KindGroup || (node.Section == SectionArguments && withName))
        text += QLatin1Char(')');
    if (withName) {
        // Added after the closing parenthesis, which is why the loop above passes over alias
        // children: "COUNT(A) N".
        const QString alias = AliasOf(node);
        if (!alias.isEmpty())
            text += QLatin1Char(' ') + alias;
    }
    return text.trimmed();
}

QString TnoxJXParser::AliasOf(const TnoxJXParser& node)
{
    if (node.Children.empty() || node.Children.back()->Kind != KindAlias)
        return {};
    // Covers calls and tables with arguments, plain columns and tables, and parenthesised items of
    // a select list.
    if (node.Section == SectionArguments || node.Section == SectionElement
        || (node.Kind == KindGroup && node.Section == SectionSelect))
        return node.Children.back()->Text;
    return {};
}

int TnoxJXParser::PosOutsideQuotes(const QString& sub, const QString& text)
{
    if (sub.isEmpty())
        return 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // Compared before the quote test, so a `sub` that starts with a quote can match at the
        // start of a quoted part. Positions count from 1, which leaves 0 free for "not found".
        if (text.mid(i).startsWith(sub))
            return int(i) + 1;
        if (isQuote(text.at(i)))
            i = skipQuoted(text, i);
        else
            ++i;
    }
    return 0;
}

QString TnoxJXParser::UpperOutsideQuotes(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (isQuote(text.at(i))) {
            const qsizetype end = skipQuoted(text, i);
            result += text.mid(i, end - i);
            i = end;
        } else {
            // Converts one character at a time, so the result is as long as the input and
            // positions stay the same.
            result += text.at(i).toUpper();
            ++i;
        }
    }
    return result;
}

const TnoxJXParser* TnoxJXParser::childOfKind(int kind) const
{
    // Looks at direct children only and returns the first match. The node still belongs to this
    // parent, so the pointer must not outlive the tree.
    for (const auto& child : Children)
        if (child->Kind == kind)
            return child.get();
    return nullptr;
}

} // namespace querybuilder
