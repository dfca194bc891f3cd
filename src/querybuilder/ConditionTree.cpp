/*
 * Keeps conditions as a tree of rows, writes the tree as SQL text, and checks or converts what is
 * typed into it. A row owns its members and points back to its parent; level, number and indent
 * are worked out from these links on demand. Where an operator is set, AdjustOperands brings the
 * operand list to the length it asks for. Apart from the tree, readOperand turns a value in local
 * notation into the form SQL takes, checkConditionTypes compares the texts of one condition
 * through a lookup, and referencedFieldType finds the type of a field reference in the diagram.
 */
#include "ConditionTree.h"

#include "Diagram.h"
#include "QueryBuilderError.h"
#include "SqlTokens.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace querybuilder {

namespace {

const QString Crlf = QStringLiteral("\r\n");

// Removes blanks at the front only. Pretty printing puts connectives on a line of their own, where
// a blank in front would add to the indent; blanks at the end are kept.
QString trimmedLeft(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

// Copies the row's own data but neither Parent nor Members: the caller has to hang the copy into
// the tree, and the members cannot simply be copied as they are held by unique_ptr.
std::unique_ptr<TnoxJXWhereRow> copyRow(const TnoxJXWhereRow& source)
{
    auto row = std::make_unique<TnoxJXWhereRow>();
    row->Caption = source.Caption;
    row->FunctionName = source.FunctionName;
    row->FieldText = source.FieldText;
    row->OperandFunction = source.OperandFunction;
    row->Operator = source.Operator;
    row->Operands = source.Operands;
    row->Valid = source.Valid;
    row->Expanded = source.Expanded;
    return row;
}

// Tells renameReferenceIn whether the character before a name belongs to it. The point and the
// double quote count as parts of a name, so in X.A.ID the A is not taken for a reference of its
// own.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.')
           || c == QLatin1Char('"');
}

bool isUnquotedDateLiteral(const QString& word)
{
    static const QStringList words{QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIME"),
                                   QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("LOCALTIME"),
                                   QStringLiteral("LOCALTIMESTAMP")};
    return words.contains(word.toUpper());
}

// A quoted text Firebird reads as a date, a time or a timestamp.
bool quotedDateLiteral(const QString& literal, FieldType type)
{
    if (literal.size() < 2 || !literal.startsWith(QLatin1Char('\'')) || !literal.endsWith(QLatin1Char('\'')))
        return false;
    const QString text = literal.mid(1, literal.size() - 2).trimmed();
    const QString upper = text.toUpper();
    // NOW works for all three types, the words for days only where there is a date: 'TODAY' passes
    // for a Date or a Timestamp but not for a Time.
    if (type != FieldType::Time && (upper == QLatin1String("NOW") || upper == QLatin1String("TODAY")
                                    || upper == QLatin1String("TOMORROW") || upper == QLatin1String("YESTERDAY")))
        return true;
    if (type == FieldType::Time && upper == QLatin1String("NOW"))
        return true;
    static const QRegularExpression time(QStringLiteral(R"(^\d{1,2}:\d{2}(:\d{2}(\.\d{1,4})?)?$)"));
    static const QRegularExpression date(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$|^(\d{1,2})\.(\d{1,2})\.(\d{4})$)"));
    if (type == FieldType::Time)
        return time.match(text).hasMatch();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? text : text.left(blank);
    const auto match = date.match(datePart);
    if (!match.hasMatch())
        return false;
    // Groups 1 to 3 are filled by the year first form and 4 to 6 by the dotted one, so an empty
    // group 1 tells them apart: '31.12.2024' fills 4 to 6 and becomes QDate(2024, 12, 31). The
    // pattern alone would accept 30.02.2024; isValid turns it down.
    const QDate value = match.captured(1).isEmpty()
                            ? QDate(match.captured(6).toInt(), match.captured(5).toInt(), match.captured(4).toInt())
                            : QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!value.isValid())
        return false;
    // A date without a time part fits a Date and a Timestamp; with one, as in '2024-01-05 10:30',
    // it fits only a Timestamp.
    if (blank < 0)
        return true;
    return type == FieldType::Timestamp && time.match(text.mid(blank + 1).trimmed()).hasMatch();
}

// Types of the Other group fit only themselves. The rest are compared by group, so two types of
// the Integer group fit each other, while an integer and a float do not.
bool fieldTypesFit(FieldType a, FieldType b)
{
    const TypeGroup group = typeGroupOf(a);
    if (group == TypeGroup::Other || typeGroupOf(b) == TypeGroup::Other)
        return a == b;
    return group == typeGroupOf(b);
}

} // namespace

int TnoxJXWhereRow::level() const
{
    // The root is level 1 and its members level 2, which GetConditionText turns into indents of 3
    // and 6 blanks.
    int level = 1;
    for (const TnoxJXWhereRow* row = Parent; row; row = row->Parent)
        ++level;
    return level;
}

// Searches by address instead of storing a position, so the answer stays right after siblings are
// added or deleted. The root gives -1.
int TnoxJXWhereRow::indexInParent() const
{
    if (!Parent)
        return -1;
    for (std::size_t i = 0; i < Parent->Members.size(); ++i)
        if (Parent->Members[i].get() == this)
            return int(i);
    return -1;
}

QString TnoxJXWhereRow::rowNumber() const
{
    if (!Parent)
        return QStringLiteral(" ");
    // The root's own number is a blank and is not put in front. The third member of the root's
    // second member gets 2. from its parent and adds 3., which makes 2.3. in all.
    const QString own = QString::number(indexInParent() + 1) + QLatin1Char('.');
    return Parent->Parent ? Parent->rowNumber() + own : own;
}

QString TnoxJXWhereRow::GetConditionText(bool pretty) const
{
    const QString indent = QString(3 * level(), QLatin1Char(' '));
    if (isGroup()) {
        const TnoxJXGroupFunc* kind = findGroupKind(Caption);
        // A group without members has nothing to join, so a filler is written in place of an empty
        // pair of parentheses; a caption unknown to findGroupKind is treated alike.
        if (!kind || Members.empty())
            return nineBlanks();
        QString text = pretty ? Crlf + indent + trimmedLeft(kind->Prefix) + QLatin1Char('(') : kind->Prefix + QLatin1Char('(');
        for (std::size_t i = 0; i < Members.size(); ++i) {
            if (i > 0)
                text += pretty ? Crlf + indent + trimmedLeft(kind->Separator) : kind->Separator;
            text += Members[i]->GetConditionText(pretty);
        }
        text += pretty ? Crlf + indent + QLatin1Char(')') : QStringLiteral(")");
        return text;
    }
    // With function SUM, field QTY, operator > and operand 5, and no prefix or postfix, the plain
    // form is (SUM(QTY) > 5). Several operands are joined by the operator's Relate text.
    // ConditionReader counts on the outer parentheses when it drops a single pair around a
    // condition.
    QString text = pretty ? Crlf + indent + QLatin1Char('(') : QStringLiteral("(");
    if (!FunctionName.trimmed().isEmpty())
        text += FunctionName + QLatin1Char('(') + FieldText + QLatin1Char(')');
    else
        text += FieldText;
    text += QLatin1Char(' ') + Operator.Name + QLatin1Char(' ');
    if (Operands.size() == 1 && !OperandFunction.trimmed().isEmpty())
        // The operator's parentheses go around the function call, so IN stays balanced.
        text += Operator.Prefix + OperandFunction + QLatin1Char('(') + Operands.first() + QLatin1Char(')') + Operator.Postfix;
    else
        text += Operator.Prefix + Operands.join(Operator.Relate) + Operator.Postfix;
    return text + QLatin1Char(')');
}

// Surplus entries go from the end and missing ones get a filler, so changing from BETWEEN with 1
// and 5 to an operator with one operand keeps the 1. A negative count is taken as 0.
void TnoxJXWhereRow::AdjustOperands()
{
    const int count = std::max(0, Operator.OperandCount);
    while (Operands.size() > count)
        Operands.removeLast();
    while (Operands.size() < count)
        Operands << nineBlanks();
}

ConditionTree::ConditionTree(TOperatorList operators) : m_operators(std::move(operators))
{
    ResetTree();
}

// Replaces the root, which destroys the whole old tree; row pointers held outside must not be used
// afterwards. The constructor calls this too, so there is a root from the start.
void ConditionTree::ResetTree()
{
    m_root = std::make_unique<TnoxJXWhereRow>();
    m_root->Caption = groupKinds().front().Caption;
    m_root->Expanded = true;
    m_root->Operands.clear();
}

// A group gets the new row as its last member; for a simple condition the row goes to the end of
// the parent's list, not right behind that condition. It starts with the first operator of the
// list, if there is one. The returned pointer stays good when more rows are added, since the
// vector holds owning pointers and not the rows themselves.
TnoxJXWhereRow* ConditionTree::addCondition(TnoxJXWhereRow* at)
{
    if (!at)
        throw QueryBuilderError(QStringLiteral("There are no active button"));
    TnoxJXWhereRow* group = at->isGroup() ? at : at->Parent;
    auto row = std::make_unique<TnoxJXWhereRow>();
    row->Parent = group;
    if (const TnoxJXOperator* first = m_operators.Items(0))
        row->Operator = *first;
    row->AdjustOperands();
    group->Members.push_back(std::move(row));
    return group->Members.back().get();
}

// The row itself becomes the group and a copy of it the first member, so the row keeps its
// address, its place and its number: condition 2. turns into group 2. with the condition as 2.1.
// below it. The copy must be made before the caption changes, or it would carry the group's
// caption.
void ConditionTree::makeCompose(TnoxJXWhereRow* row)
{
    if (!row)
        throw QueryBuilderError(QStringLiteral("There are no active button"));
    if (row->isGroup())
        throw QueryBuilderError(QStringLiteral("Selected condition already compose"));
    auto copy = copyRow(*row);
    copy->Parent = row;
    row->Members.push_back(std::move(copy));
    row->Caption = groupKinds().front().Caption;
    row->Expanded = true;
}

// Takes the row's whole subtree with it and leaves the caller's pointer dead. The parent stays
// even when this was its last member; GetConditionText then writes the filler for it.
void ConditionTree::deleteRow(TnoxJXWhereRow* row)
{
    if (!row)
        throw QueryBuilderError(QStringLiteral("There are no active button"));
    if (!row->Parent)
        throw QueryBuilderError(QStringLiteral("Could not delete first row"));
    auto& siblings = row->Parent->Members;
    siblings.erase(siblings.begin() + row->indexInParent());
}

void ConditionTree::setExpanded(TnoxJXWhereRow* row, bool expanded)
{
    if (!row)
        throw QueryBuilderError(QStringLiteral("There are no active button"));
    if (!row->isGroup())
        throw QueryBuilderError(QStringLiteral("Can not expand/collapse simple condition"));
    // The root is refused for expanding as well as collapsing, so it keeps the expanded state it
    // was given when the tree was reset.
    if (!row->Parent)
        throw QueryBuilderError(QStringLiteral("Can not collapse first condition"));
    row->Expanded = expanded;
}

void ConditionTree::setOperator(TnoxJXWhereRow* row, int index)
{
    const TnoxJXOperator* op = m_operators.Items(index);
    if (!row || !op)
        throw QueryBuilderError(QStringLiteral("There are no active condition"));
    row->Operator = *op;
    row->AdjustOperands();
}

// Visits collapsed groups too, since Expanded is not looked at. Field text and operands are
// renamed in simple conditions alone, and the answer says whether a text really changed.
bool ConditionTree::RenameReference(const QString& oldReference, const QString& newReference)
{
    if (oldReference == newReference)
        return false;
    bool changed = false;
    // A std::function because the lambda calls itself for the members and needs a name it can
    // capture.
    std::function<void(TnoxJXWhereRow&)> rename = [&](TnoxJXWhereRow& row) {
        auto apply = [&](QString& text) {
            const QString renamed = renameReferenceIn(text, oldReference, newReference);
            if (renamed != text) {
                text = renamed;
                changed = true;
            }
        };
        if (!row.isGroup()) {
            apply(row.FieldText);
            for (QString& operand : row.Operands)
                apply(operand);
        }
        for (auto& member : row.Members)
            rename(*member);
    };
    rename(*m_root);
    return changed;
}

// Works on the text alone, with the point as part of the match: renaming A to B turns A.ID =
// 'A.ID' || BA.ID into B.ID = 'A.ID' || BA.ID. The string is copied whole, and the A in BA does
// not start a name. Upper and lower case are told apart.
QString renameReferenceIn(const QString& text, const QString& oldReference, const QString& newReference)
{
    const QString from = oldReference + QLatin1Char('.');
    QString result;
    qsizetype i = 0;
    // Copies a quoted part whole: a string, or a quoted name that is not the reference.
    auto copyQuoted = [&](QChar quote) {
        // A doubled quote needs no special care: 'it''s' is copied as two quoted parts side by
        // side, with the same result. Without a closing quote the rest of the text is copied.
        const qsizetype close = text.indexOf(quote, i + 1);
        const qsizetype end = close < 0 ? text.size() : close + 1;
        result += text.mid(i, end - i);
        i = end;
    };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            copyQuoted(c);
            continue;
        }
        const bool nameStart = i == 0 || !isNameCharacter(text.at(i - 1));
        // Tested before the double quote below, because the old reference may itself be quoted; in
        // the other order copyQuoted would carry it over unchanged.
        if (nameStart && QStringView(text).mid(i).startsWith(from)) {
            result += newReference + QLatin1Char('.');
            i += from.size();
        } else if (c == QLatin1Char('"')) {
            copyQuoted(c);
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

// An integer must be readable whole as a long long, so 1.5 does not fit it, while 5 and 1.5 both
// fit a float. Numbers are expected with a decimal point, so local notation has to go through
// readOperand first. The String group takes any text, quoted or not.
bool literalFits(const QString& literal, FieldType type)
{
    const QString text = literal.trimmed();
    bool ok = false;
    switch (typeGroupOf(type)) {
    case TypeGroup::Integer:
        text.toLongLong(&ok);
        return ok;
    case TypeGroup::Float:
        QLocale::c().toDouble(text, &ok);
        return ok;
    case TypeGroup::String:
        return true;
    case TypeGroup::Other:
        break;
    }
    switch (type) {
    case FieldType::Boolean:
        return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
               || text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0
               || text.compare(QLatin1String("UNKNOWN"), Qt::CaseInsensitive) == 0;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp:
        return isUnquotedDateLiteral(text) || quotedDateLiteral(text, type);
    default:
        return false;
    }
}

// The field text is asked first and then the operands in order, so in 5 = O.ID the type comes from
// the operand.
std::optional<FieldType> conditionFieldType(const TnoxJXWhereRow& row, const FieldTypeLookup& lookup)
{
    if (row.isGroup())
        return std::nullopt;
    QStringList texts{row.FieldText};
    texts += row.Operands;
    for (const QString& text : texts)
        if (const auto type = lookup(text))
            return type;
    return std::nullopt;
}

namespace {

// Digits with marks, blanks and an exponent only: a number in some form, never an expression.
bool looksLikeNumber(const QString& text)
{
    // The two escapes are no-break spaces, which some locales put between groups of digits. One
    // digit is required, so a lone comma or minus is no number.
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?[0-9.,\s\x{00A0}\x{202F}]*[0-9][0-9.,\s\x{00A0}\x{202F}]*([eE][+-]?[0-9]+)?$)"));
    return number.match(text).hasMatch();
}

// Digits with date and time separators only, quoted or not: a date in some form.
bool looksLikeDate(const QString& text)
{
    // Decides whether readValue reports a text it could not read: 31/31/2024 gets a refusal, while
    // CURRENT_DATE starts with a letter and is passed on as an expression.
    static const QRegularExpression date(QStringLiteral(R"(^[0-9][0-9\s/.\-:,T]*$)"));
    return date.match(text).hasMatch();
}

// Gives one of three answers: the value rewritten for SQL, the text untouched where it is
// something else, such as an expression, or the text with a problem where it looks like a value
// but cannot be read. Callers tell the last case by a problem that is not empty.
OperandReading readValue(const QString& text, FieldType type, const kito::NumberForm& form,
                         const model::DateTimeForm& dates)
{
    const QString trimmed = text.trimmed();
    if (type == FieldType::Date || type == FieldType::Time || type == FieldType::Timestamp) {
        // A date or time as the grid shows it, quoted or not, becomes the ISO literal the server
        // reads as that value: '03/04/2024' would be read month first whatever the mask.
        QString value = trimmed;
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2).trimmed();
        const model::TemporalKind kind = type == FieldType::Date   ? model::TemporalKind::Date
                                         : type == FieldType::Time ? model::TemporalKind::Time
                                                                   : model::TemporalKind::Timestamp;
        const auto stamp = dates.read(value, kind);
        if (!stamp)
            return {text, looksLikeDate(value) ? dates.refusal(value, kind) : QString()};
        const QString literal = kind == model::TemporalKind::Date   ? stamp->date.toString(Qt::ISODate)
                                : kind == model::TemporalKind::Time ? stamp->time.toString()
                                                                    : stamp->toString();
        return {QLatin1Char('\'') + literal + QLatin1Char('\''), {}};
    }
    const TypeGroup group = typeGroupOf(type);
    if (group != TypeGroup::Integer && group != TypeGroup::Float)
        return {text, {}};
    // Where the form has a decimal comma, 1,5 comes back as 1.5, the notation SQL and literalFits
    // expect.
    if (const std::optional<QString> number = form.toC(trimmed))
        return {*number, {}};
    if (!looksLikeNumber(trimmed))
        return {text, {}};
    return {text, QStringLiteral("\"%1\" is not a number as they are written here (%2).").arg(trimmed, form.example())};
}

// The values of a list at its commas outside quotes and parentheses.
QStringList listValues(const QString& text)
{
    // The text 1, F(2, 3), 'a,b' gives three values, since the commas inside F and the string are
    // passed over. A doubled quote flips the flag twice and so leaves it as it was. Blanks stay on
    // the values, and an empty text gives one empty value.
    QStringList values;
    int depth = 0;
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        else if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            values << text.mid(from, i - from);
            from = i + 1;
        }
    }
    values << text.mid(from);
    return values;
}

} // namespace

OperandReading readOperand(const QString& text, std::optional<FieldType> type, bool list, const kito::NumberForm& form,
                           const model::DateTimeForm& dates)
{
    // Without a known type the notation cannot be judged, so the text passes as typed.
    if (!type)
        return {text, {}};
    if (!list)
        return readValue(text, *type, form, dates);
    const TypeGroup group = typeGroupOf(*type);
    const bool numbers = group == TypeGroup::Integer || group == TypeGroup::Float;
    const bool temporal = *type == FieldType::Date || *type == FieldType::Time || *type == FieldType::Timestamp;
    if (!numbers && !temporal)
        return {text, {}};
    // Where the decimal mark is a comma, "1,5" in a list is one number or two.
    static const QRegularExpression digitsAroundComma(QStringLiteral(R"([0-9],[0-9])"));
    if (numbers && form.decimalMark() == QLatin1Char(',') && !text.contains(QLatin1Char('\''))
        && text.contains(digitsAroundComma))
        return {text, QStringLiteral("\"%1\": in a list a comma between digits may be a decimal comma or part two "
                                     "values. Part the values with a comma and a blank; compare a value with "
                                     "decimals on its own.")
                          .arg(text.trimmed())};
    QStringList read;
    bool changed = false;
    // One unreadable value refuses the whole list, and the typed text goes back with the problem.
    // When no value is rewritten the text returns with its own spacing, so a subquery that was
    // merely split at its commas is not reformatted.
    for (const QString& value : listValues(text)) {
        const OperandReading one = readValue(value, *type, form, dates);
        if (!one.problem.isEmpty())
            return {text, one.problem};
        changed = changed || one.text != value;
        read << (one.text == value ? value.trimmed() : one.text);
    }
    return {changed ? read.join(QStringLiteral(", ")) : text, {}};
}

// For callers that want the text alone: when there is a problem they get the text as typed and are
// not told.
QString typedOperand(const QString& text, std::optional<FieldType> type, bool list, const kito::NumberForm& form,
                     const model::DateTimeForm& dates)
{
    return readOperand(text, type, list, form, dates).text;
}

// The first type found among field and operands is the measure for the others. With no type known
// there is nothing to compare and the answer is true. It is also true for a group, whose members
// are not visited, so a caller has to ask for each condition itself.
bool checkConditionTypes(const TnoxJXWhereRow& row, const FieldTypeLookup& lookup)
{
    if (row.isGroup())
        return true;
    QStringList texts{row.FieldText};
    texts += row.Operands;
    const std::optional<FieldType> reference = conditionFieldType(row, lookup);
    if (!reference)
        return true;
    for (const QString& text : texts) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.toUpper().startsWith(QLatin1String("SELECT")))
            continue;
        // A text the lookup knows is compared by type, anything else is taken for a literal:
        // beside an integer field, ABC fails.
        if (const auto type = lookup(text)) {
            if (!fieldTypesFit(*reference, *type))
                return false;
        } else if (!literalFits(trimmed, *reference)) {
            return false;
        }
    }
    return true;
}

std::optional<FieldType> referencedFieldType(const Diagram& diagram, const QString& text)
{
    const QString trimmed = text.trimmed();
    // The position counts from 1, and 0 or less means there is no point. In O.ID it is 2, so
    // left(1) gives O and mid(2) gives ID.
    const int point = PosOutsideQuotes(QStringLiteral("."), trimmed);
    if (point <= 0)
        return std::nullopt;
    const QString reference = trimmed.left(point - 1).trimmed().toUpper();
    for (const auto& box : diagram.boxes()) {
        // Names are compared without regard to case. The first box that matches decides: if it has
        // no such field row, no further box is tried.
        if (box->GetAliasOrName().trimmed().toUpper() != reference)
            continue;
        const TnoxJXListItem* row = box->FindItem(trimmed.mid(point));
        if (row && row->Kind == RowKind::Field)
            return row->DataType;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace querybuilder
