#pragma once
// The naming and body templates that the object editors expand, as the Templates dialog edits
// them: the option each field stores and the name a field left empty stores instead.
#include "model/Options.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace shell {

struct NamingTemplateField {
    int page = 0;          // the dialog's page
    QString control;       // the field's object name
    QString model::Options::* option = nullptr;
    QString defaultText;   // empty: the field is stored as entered
    bool multiLine = false;
};

// Every field of the dialog in page order.
const std::vector<NamingTemplateField>& NamingTemplateFields();
// The captions of the dialog's pages 0 to 20; page 20 is "Empty".
QStringList NamingTemplatePageCaptions();
// The tags a page's fields offer, as its label shows them.
QString NamingTemplateTags(int page);

// The text as stored: a field left empty (or blank) stores its default, when it has one.
QString TemplateOrDefault(const QString& text, const QString& defaultText);

} // namespace shell
