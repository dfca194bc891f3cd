#pragma once
// What an edit box gives back for a text read from the catalogue that the user left alone. A
// name box is read trimmed, though a stored name may begin with a blank; a memo turns every CR LF
// and lone CR into LF. Either way the box seems changed when it is not, and the edit would rename
// the object or rewrite its description; these answer the loaded text while the box still shows it.
#include <QString>

namespace editors {

// The loaded name while the box shows it, else the typed name trimmed.
QString NameAsEdited(const QString& loaded, const QString& typed);
// The loaded description while the memo shows it, else the typed text.
QString DescriptionAsEdited(const QString& loaded, const QString& typed);

} // namespace editors
