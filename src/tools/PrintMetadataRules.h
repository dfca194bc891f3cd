#pragma once
// The rules of the printing windows that need no widget: which option boxes the "Printing
// options" dialog shows for a kind and how wide it becomes, the options byte its boxes make,
// the options a newly chosen object starts with, the boxes the "Print Metadata" window enables
// for a kind, and the three-state value of a box over several selected objects.
#include "PrintMetadataSource.h"

#include <QList>
#include <Qt>

namespace tools {

inline constexpr int TablePanelWidth = 110;
inline constexpr int DependencyPanelWidth = 150;
inline constexpr int GeneralPanelWidth = 110;
inline constexpr int ButtonPanelWidth = 89;

struct PrintParamsLayout {
    bool tablePanel = false;
    bool constraints = false; // "Constraints" and "Indices"
    bool dependencyPanel = false;
    bool dependentObjects = false;
    bool dependOnObjects = false;
    bool parameters = false;
    int width = 0;
};

// The options dialog's panels and width for a print kind.
PrintParamsLayout PrintParamsLayoutFor(PrintKind kind);

// The options byte of the checked boxes among those the layout shows; `checked` holds a flag
// per option bit (PrintOption values).
quint8 PrintParamsOptions(const PrintParamsLayout& layout, quint8 checked);

quint8 DefaultPrintOptions(PrintKind kind);
// The option bits the Print Metadata window's boxes may set for a kind.
quint8 EnabledPrintOptions(PrintKind kind);

// A box over the selected objects: unchecked when none has the option, checked when all do,
// partly checked otherwise.
Qt::CheckState OptionState(const QList<quint8>& selectedOptions, quint8 option);

} // namespace tools
