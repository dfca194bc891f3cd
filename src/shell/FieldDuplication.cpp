/*
 * Adds a copy of a table column under a new name and can fill it with the source's data. Names are
 * checked first, then the user picks a free one, both statements are built, and the add runs
 * before the copy question is asked. Without a runSteps callback or a matching source column
 * nothing happens; most other callbacks may be left unset.
 */
#include "FieldDuplication.h"

#include "model/ColumnStatements.h"
#include "model/MetadataError.h"
#include "model/Quoting.h"

#include <algorithm>

namespace shell {

namespace {

const DuplicateFieldColumn* findColumn(const std::vector<DuplicateFieldColumn>& columns, const QString& name)
{
    // Case is ignored, so with a column PRICE the name price counts as taken.
    const auto found = std::find_if(columns.begin(), columns.end(), [&name](const DuplicateFieldColumn& c) {
        return c.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == columns.end() ? nullptr : &*found;
}

// Asks until the name is free; empty when the question was cancelled.
QString askFreeName(const std::vector<DuplicateFieldColumn>& columns, const QString& column,
                    const DuplicateFieldHost& host)
{
    for (;;) {
        // The suggestion is reset on each round: for PRICE it is PRICE_new again, whatever was
        // typed before. A blank or taken answer just asks once more.
        QString name = column + QStringLiteral("_new");
        if (!host.askNewName || !host.askNewName(name))
            return {};
        name = name.trimmed();
        if (!name.isEmpty() && !findColumn(columns, name))
            return name;
    }
}

} // namespace

QString DuplicateField(const QString& table, const std::vector<DuplicateFieldColumn>& columns,
                       const QString& column, const DuplicateFieldHost& host)
{
    const DuplicateFieldColumn* source = findColumn(columns, column);
    if (!source || !host.runSteps)
        return {};
    const model::NameQuoter q = [&host](const QString& name) {
        return host.formatName ? host.formatName(name) : model::QuoteIdentifier(name, true);
    };
    const auto refused = [&host](const model::MetadataError& error) {
        if (host.showError)
            host.showError(error.message());
        return QString();
    };
    // The names the database cannot write are refused before the user is asked anything.
    try {
        // Called only for the exception; the quoted results are dropped.
        q(table);
        q(source->name);
    } catch (const model::MetadataError& error) {
        return refused(error);
    }
    const QString newName = askFreeName(columns, column, host);
    if (newName.isEmpty())
        return {};
    DuplicateFieldStep add{DuplicateFieldStep::Kind::Duplicate, source->name, {}};
    DuplicateFieldStep copy{DuplicateFieldStep::Kind::Query, newName, {}};
    // Both texts are built before either runs, so a new name the formatter refuses leaves the
    // table unchanged.
    try {
        add.text = model::AddColumnStatement(table, newName, source->definition, q);
        copy.text = model::CopyColumnStatement(table, newName, source->name, q);
    } catch (const model::MetadataError& error) {
        return refused(error);
    }
    const QString caption = QStringLiteral("Duplicate field...");
    // The add runs on its own so that it is committed before the copy uses the new column. The
    // copy's result is not checked: the column exists by then, so its name is still returned.
    if (!host.runSteps({add}, caption))
        return {};
    if (host.askYesNo
        && host.askYesNo(QStringLiteral("Copy data from ") + source->name + QStringLiteral(" to ") + newName
                         + QLatin1Char('?')))
        host.runSteps({copy}, caption);
    if (host.notifyObjectChanged)
        host.notifyObjectChanged(table, 1, 10);
    return newName;
}

} // namespace shell
