#pragma once
// A statement parameter typed as the grid shows values, read by the parameter's type before it
// is bound: a number in the user's number form ("32.767" under de_DE is 32767, "2,5" is 2.5), a
// date or time by the grid's masks first, then ISO 8601. Sent as text, the server would read
// them the C way ("32.767" as 32.767, rounded to 33; "03/04/2024" month first). A text that is
// no value of the type is refused, never bound. Texts and types without a shown form go as typed.
#include "fb/ColumnInfo.h"
#include "kito/NumberForm.h"
#include "model/DateTimeForm.h"

#include <QString>
#include <QVariant>

namespace sql {

struct ShownParameter {
    QVariant value;  // what is bound; invalid when refused
    QString problem; // why the text is refused; empty when read
};

ShownParameter ReadShownParameter(const QString& text, const fb::ColumnInfo& type,
                                  const kito::NumberForm& form = kito::NumberForm::current(),
                                  const model::DateTimeForm& dates = model::DateTimeForm::current());
// A value read before, as the box shows it again so that it reads back as itself.
QString ShownParameterText(const QVariant& value, const fb::ColumnInfo& type,
                           const kito::NumberForm& form = kito::NumberForm::current());

} // namespace sql
