#pragma once
// How the diagram writes table, procedure and column names: the name as the catalogue stores it
// goes through the one quoting rule for the connection's dialect, so ORDER and order_date are
// quoted alike, and a name that holds quotes of its own ("", 'a') is quoted with them doubled.
#include "model/Identifier.h"

#include <QSet>
#include <QString>

namespace querybuilder {

struct QuotingOptions {
    int dialect = 3;
    bool checkReservedWords = true;
    // The server's reserved words; empty means the program's keyword list.
    QSet<QString> reservedWords;
};

// Throws model::MetadataError when dialect 1 cannot write the name.
QString QuoteFieldName(const model::Identifier& name, const QuotingOptions& options);
// A name without one pair of enclosing double or single quotes (inner doubled quotes undone
// for double quotes).
QString UnquoteName(const QString& text);
// Whether the text can stand as a box's alias as it is: a plain identifier that is no reserved
// word, or a whole double-quoted name.
bool IsValidAlias(const QString& text, const QuotingOptions& options);

} // namespace querybuilder
