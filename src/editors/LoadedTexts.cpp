/*
 * Decides whether a box still shows its loaded text by comparing both in the form the box
 * displays.
 */
#include "LoadedTexts.h"

namespace editors {

QString NameAsEdited(const QString& loaded, const QString& typed)
{
    const QString name = typed.trimmed();
    return !loaded.isEmpty() && name == loaded.trimmed() ? loaded : name;
}

QString DescriptionAsEdited(const QString& loaded, const QString& typed)
{
    QString shown = loaded;
    // CR LF goes first; replacing lone CRs first would turn each pair into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return typed == shown ? loaded : typed;
}

} // namespace editors
