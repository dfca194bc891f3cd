/*
 * Sorts arguments into plain parameters and switches, keeping switches and switchValues in step by
 * index.
 */
#include "CommandLineSwitches.h"

namespace kito {

TCommandLineSwitches ParseCommandLine(const QStringList& arguments, const QString& switchChars, bool matchCase)
{
    TCommandLineSwitches result;
    const QString chars = matchCase ? switchChars.toUpper() : switchChars;
    for (const QString& argument : arguments) {
        const QString first = matchCase ? argument.left(1).toUpper() : argument.left(1);
        if (argument.size() < 2 || first.isEmpty() || !chars.contains(first)) {
            result.params << argument;
            continue;
        }
        const QString letter = argument.mid(1, 1);
        // The first of repeated switches wins, and later ones are dropped.
        if (result.switches.contains(letter, Qt::CaseInsensitive))
            continue;
        result.switches << letter;
        // The character after the letter is skipped as a separator: "-o=out.txt" gives "out.txt".
        result.switchValues << argument.mid(3);
    }
    return result;
}

} // namespace kito
