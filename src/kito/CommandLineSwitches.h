#pragma once
// The program's command line split into switches and parameters: an argument starting with one of
// the switch characters is a switch whose letter is its second character and whose value is the
// text from its fourth character on ("-a:1", "/b=2"); the first occurrence of a letter wins. Every
// other argument is a parameter.
#include <QString>
#include <QStringList>

namespace kito {

struct TCommandLineSwitches {
    QStringList params;
    QStringList switches;     // the letters, in order of first appearance
    QStringList switchValues; // the value of each letter
};

// With matchCase the switch characters and each argument's first character are compared in upper
// case. Letters are told apart without regard to case. A switch character on its own is a parameter.
TCommandLineSwitches ParseCommandLine(const QStringList& arguments, const QString& switchChars, bool matchCase);

} // namespace kito
