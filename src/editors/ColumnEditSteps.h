#pragma once
// The steps that change an existing column the way the column dialog edited it, in Firebird 3
// DDL only: rename, ALTER ... TYPE (a domain or a standard type), SET or DROP NOT NULL, COMMENT
// ON COLUMN, then any auto-increment objects. Nothing writes a system table.
#include "ColumnEdits.h"

#include "model/TnoxIB_FieldDef.h"

#include <functional>

namespace editors {

// The id of a character set by name; -1 when there is none.
using CharsetIdLookup = std::function<int(const QString& name)>;

// Takes the dialog's edits into the loaded definition. Answers an empty text, or why the edit
// cannot be written (nothing then is to be compiled).
QString ApplyColumnEdits(model::TnoxIB_FieldDef& definition, const ColumnEdits& edits,
                         const CharsetIdLookup& charsetId);

// What the definition's type change does to the values already stored, as the end of a
// sentence ("rounds every value to 1 decimal place"); empty when every value reads back the
// same. The server refuses a shorter text or a narrower integer, but takes a smaller scale
// (it rounds) and a larger scale on the same storage (a value beyond the new range then fails
// to read).
QString TypeChangeEffect(const model::TnoxIB_FieldDef& definition);
// The question asked before such a change of `subject` ("Column N9", "Domain D_PRICE") that
// holds values.
QString TypeChangeQuestion(const QString& subject, const model::TnoxIB_FieldDef& definition);
// The column as it reads once it is based on the domain `domain`: the column's edits with the
// domain's type, so that a switch to a domain of a smaller scale is asked as a type change is.
model::TnoxIB_FieldDef WithDomainType(const model::TnoxIB_FieldDef& column, const model::FieldValues& domain);

// Firebird gives a column changed from another type to CHAR or VARCHAR the character set NONE,
// whatever the statement names: the question asked before such a change, empty when it does not
// apply (no change to a text, or NONE chosen).
QString NoneCharsetQuestion(const model::TnoxIB_FieldDef& definition, const QString& chosenCharset);

// Clears the sequence and adds the steps of an applied edit; answers the run's caption.
QString AddEditedColumnSteps(const model::TnoxIB_FieldDef& definition, const ColumnEdits& edits,
                             model::TCompileSequence& sequence);

} // namespace editors
