#pragma once
// What the procedure editor reads from the database and keeps about one procedure: its whole
// text and parameters as the server holds them, the editor's mode and parameter lists, the
// statement a compile sends, the input values offered for a run, and the procedures and
// triggers that depend on it. Reads go through the caller's attachment on the caller's thread.
#include "ProcedureText.h"
#include "model/TjxParamsList.h"

#include <QVariant>

namespace fb {
class Attachment;
}

namespace editors {

struct ProcedureDefinition {
    // The CREATE PROCEDURE statement with "\n" line breaks; empty when the server has no source.
    QString text;
    model::TjxParamsList inputs;
    model::TjxParamsList outputs;
};
// Throws fb::FbError when the server refuses a read; a read the catalogue refuses answers the
// reason in `error` and nothing.
std::optional<ProcedureDefinition> ReadProcedureDefinition(fb::Attachment& attachment, const QString& name,
                                                           QString* error);

// The value offered for one input parameter by the next run; a null QVariant is NULL.
struct InputValue {
    QString name;
    int fieldType = 0;
    QVariant value;
    bool operator==(const InputValue&) const = default;
};
// Adds the new inputs with their type's starting value (0 for numbers, dates and times, an empty
// text for CHAR and VARCHAR, NULL otherwise), resets the value of an input whose type changed
// and drops inputs that are gone, keeping the order of the parameters.
void UpdateInputValues(QList<InputValue>& values, const model::TjxParamsList& inputs);

// The procedures (kind 3) and triggers (kind 4) that depend on the procedure, by name.
struct Dependant {
    QString name;
    bool trigger = false;
    bool operator==(const Dependant&) const = default;
};
QList<Dependant> ReadProcedureDependants(fb::Attachment& attachment, const QString& name, QString* error);

// The editor's view of one procedure: the mode, the parameter lists of body-only mode and the
// counts that decide the parameter-change warning.
class ProcedureEditorState {
public:
    QString name;
    bool exists = false;
    bool wholeText = false;
    ProcedureParameters inputs;
    ProcedureParameters outputs;
    // Lines generated in front of the body (0 in whole-text mode).
    int headerLineCount = 0;
    // Inputs as read with the text or at the last successful compile.
    int knownInputCount = 0;

    // Takes a read definition: the parameter lists, the known count and the header size, and
    // answers the editor's text (the body in body-only mode); nothing when the source is missing.
    std::optional<QString> takeDefinition(const ProcedureDefinition& definition);
    // The statement a compile sends for the editor's text.
    QString statementText(const QString& editorText, const NameFormatter& format) const;
    // The inputs the statement declares; -1 when it cannot be read.
    int currentInputCount(const QString& editorText) const;
    // The header's line count for the current lists (0 in whole-text mode).
    int currentHeaderLineCount() const;
};

} // namespace editors
