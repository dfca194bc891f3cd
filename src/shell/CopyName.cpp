/*
 * Puts a copy's name into the form a dialect stores, and turns a name that cannot be written into
 * a refusal text.
 */
#include "CopyName.h"

#include "model/MetadataError.h"
#include "model/NameFormat.h"

namespace shell {

QString ProposedCopyName(const QString& source, const QString& suffix, int dialect)
{
    const QString name = source + suffix;
    return dialect < 3 ? name.toUpper() : name;
}

TypedCopyName CopyNameOf(const QString& text, const model::IdentifierOptions& options)
{
    const QString trimmed = text.trimmed();
    const QString name = options.dialect < 3 ? trimmed.toUpper() : trimmed;
    if (name.isEmpty())
        return {QString(), QStringLiteral("The new object needs a name.")};
    try {
        // Called only for its exception: the formatted text is dropped and the plain name is what
        // the caller gets.
        model::FormatName(name, options);
    } catch (const model::MetadataError& error) {
        return {QString(), error.message()};
    }
    return {name, QString()};
}

} // namespace shell
