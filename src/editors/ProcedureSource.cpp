/*
 * Moves a procedure between the server and the editor. ReadProcedureDefinition fetches the source
 * and parameter lists, takeDefinition splits them into editor text and state, and statementText
 * joins them again for a compile. In body-only mode the header is regenerated from the parameter
 * lists, so headerLineCount has to follow those lists for server error lines to map onto the
 * editor. UpdateInputValues carries the run values over when the parameters change.
 */
#include "ProcedureSource.h"

#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/DependencyReader.h"
#include "model/ServerType.h"
#include "model/SqlTextRule.h"
#include "model/TpFIBExtract.h"

namespace editors {

namespace {

QString withoutBlankLeadingLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

QVariant startingValue(int fieldType)
{
    using T = model::ServerType;
    switch (T(fieldType)) {
    case T::SmallInt:
    case T::Integer:
    case T::Quad:
    case T::Float:
    case T::DFloat:
    case T::Date:
    case T::Time:
    case T::BigInt:
    case T::Timestamp: return 0;
    case T::Char:
    case T::VarChar: return QString();
    default: return {};
    }
}

ProcedureParameters parametersOf(const model::TjxParamsList& list)
{
    ProcedureParameters result;
    for (int i = 0; i < list.count(); ++i)
        result << ProcedureParameter{list.name(i), list.GetTypeText(i)};
    return result;
}

} // namespace

std::optional<ProcedureDefinition> ReadProcedureDefinition(fb::Attachment& attachment, const QString& name,
                                                           QString* error)
{
    model::CatalogueSession session(attachment);
    QString failure;
    // The handler keeps the message of a refused read, which the loaders themselves report just as
    // false. It refers to a local variable, so the session must not outlive this function.
    session.setErrorHandler([&failure](const QString&, const QString& message) { failure = message; });
    ProcedureDefinition definition;
    model::ColumnReader reader(session);
    // The inputs are not read when the outputs fail, so the message belongs to the first failure.
    if (!reader.LoadProcedureParams(definition.outputs, model::ParameterDirection::Output, name)
        || !reader.LoadProcedureParams(definition.inputs, model::ParameterDirection::Input, name)) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    model::TpFIBExtract extract;
    extract.SetDatabase(&attachment);
    extract.Options = model::TExtractOption::eopSingleObject;
    extract.Procedures() << name;
    QStringList lines;
    extract.ExtractToStrings(lines);
    // Line breaks are brought to "\n" before the split into lines; the header line counts rely on
    // that form.
    definition.text = withoutBlankLeadingLines(model::lineFeedBreaks(lines.join(QLatin1Char('\n'))));
    return definition;
}

void UpdateInputValues(QList<InputValue>& values, const model::TjxParamsList& inputs)
{
    QList<InputValue> updated;
    for (int i = 0; i < inputs.count(); ++i) {
        const int type = inputs.GetFieldType(i);
        auto known = std::find_if(values.begin(), values.end(),
                                  [&](const InputValue& value) { return value.name == inputs.name(i); });
        // A value survives when both name and type match. With A integer 5 and B varchar "x" held,
        // new inputs B varchar and C integer give B "x" and C 0.
        if (known != values.end() && known->fieldType == type)
            updated << *known;
        else
            updated << InputValue{inputs.name(i), type, startingValue(type)};
    }
    values = updated;
}

QList<Dependant> ReadProcedureDependants(fb::Attachment& attachment, const QString& name, QString* error)
{
    model::CatalogueSession session(attachment);
    QString failure;
    session.setErrorHandler([&failure](const QString&, const QString& message) { failure = message; });
    model::TjxDependenciesList list;
    model::DependencyReader reader(session);
    // A failed read does not stop the function: the message is handed over if the caller asked for
    // it, and the list is returned as far as it was filled.
    if (!reader.LoadDependentObjects(list, name, model::TjxDependencyKind::Procedure, false) && error)
        *error = failure;
    QList<Dependant> result;
    for (int i = 0; i < list.count(); ++i) {
        const auto kind = list.GetDependentKind(i);
        if (kind != model::TjxDependencyKind::Procedure && kind != model::TjxDependencyKind::Trigger)
            continue;
        const Dependant dependant{list.GetDependentName(i), kind == model::TjxDependencyKind::Trigger};
        // A dependant can be listed more than once, for instance through several columns, so
        // repeats are dropped. The procedure's own name is left out because a recursive procedure
        // depends on itself.
        if (!result.contains(dependant) && dependant.name != name)
            result << dependant;
    }
    return result;
}

std::optional<QString> ProcedureEditorState::takeDefinition(const ProcedureDefinition& definition)
{
    // The catalogue's lists are taken first as the fallback. They stay in place if the source is
    // missing, the header cannot be parsed, or its parameter counts differ.
    inputs = parametersOf(definition.inputs);
    outputs = parametersOf(definition.outputs);
    knownInputCount = int(inputs.size());
    headerLineCount = 0;
    if (definition.text.trimmed().isEmpty())
        return std::nullopt;
    if (wholeText)
        return definition.text;
    // The declarations as written keep domains, character sets and defaults that the
    // catalogue's type text would lose.
    if (const auto header = ParseProcedureHeader(definition.text)) {
        // Both counts must agree before either list is replaced, so inputs and outputs come from
        // the same source.
        if (header->inputs.size() == inputs.size() && header->outputs.size() == outputs.size()) {
            inputs = header->inputs;
            outputs = header->outputs;
        }
        // This is counted after the lists are settled, because declarations ending in a line
        // comment take an extra line.
        headerLineCount = currentHeaderLineCount();
        if (header->body.trimmed().isEmpty())
            return std::nullopt;
        return header->body;
    }
    // When the header does not parse, the text after the first AS still serves as the body, with
    // the catalogue's parameters. Without an AS the whole text is shown and headerLineCount stays
    // 0.
    const auto body = BodyAfterAs(definition.text);
    if (!body)
        return definition.text;
    headerLineCount = currentHeaderLineCount();
    if (body->trimmed().isEmpty())
        return std::nullopt;
    return *body;
}

QString ProcedureEditorState::statementText(const QString& editorText, const NameFormatter& format) const
{
    if (wholeText)
        return editorText;
    return FullProcedureText(name, inputs, outputs, editorText, format);
}

int ProcedureEditorState::currentInputCount(const QString& editorText) const
{
    // In whole-text mode the lists may lag behind what the user typed, so the count is taken from
    // the text itself.
    return wholeText ? InputCountOf(editorText) : int(inputs.size());
}

int ProcedureEditorState::currentHeaderLineCount() const
{
    return wholeText ? 0 : ProcedureHeaderLineCount(inputs, outputs);
}

} // namespace editors
