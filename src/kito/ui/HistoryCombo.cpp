#include "HistoryCombo.h"

#include <QComboBox>
#include <QCompleter>

namespace kito {

void KeepTypedText(QComboBox* combo)
{
    // The combo's own lookup when editing ends follows its completer's case rule.
    if (combo && combo->completer())
        combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
}

} // namespace kito
