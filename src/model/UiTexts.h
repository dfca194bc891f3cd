#pragma once
// The texts of the user-interface message file as the model sees them: the shell hands in its
// lookup once the file is open; until then every text is the caller's built-in default.
// UI thread only.
#include <QString>
#include <functional>

namespace model {

using UiTextLookup = std::function<QString(int number, const QString& defaultText)>;

void setUiTextLookup(UiTextLookup lookup);
QString UiText(int number, const QString& defaultText);

} // namespace model
