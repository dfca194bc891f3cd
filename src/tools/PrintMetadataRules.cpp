/*
 * Decides which print options apply to each kind of object and how the option boxes reflect them.
 * Options travel as one byte with a bit per PrintOption: a kind gives the starting byte and the
 * bits that may be set, a dialog layout masks the checked boxes, and several bytes are folded back
 * into one three-state box. Everything is computed from the arguments, with no stored state.
 */
#include "PrintMetadataRules.h"

namespace tools {

using enum model::PrintOption;

PrintParamsLayout PrintParamsLayoutFor(PrintKind kind)
{
    using K = PrintKind;
    PrintParamsLayout layout;
    layout.tablePanel = kind == K::Table || kind == K::View;
    layout.constraints = kind == K::Table;
    layout.dependencyPanel = kind != K::Domain;
    layout.parameters = kind == K::Procedure;
    layout.dependOnObjects = kind == K::View || kind == K::Procedure || kind == K::Trigger;
    layout.dependentObjects =
        kind == K::Table || kind == K::View || kind == K::Procedure || kind == K::Exception || kind == K::UDF;
    // Hidden panels add no width. A table shows all four: 110 + 89 + 110 + 150 + 5 = 464; a domain
    // has just the general and button panels: 110 + 89 + 5 = 204.
    layout.width = GeneralPanelWidth + ButtonPanelWidth + (layout.tablePanel ? TablePanelWidth : 0)
                   + (layout.dependencyPanel ? DependencyPanelWidth : 0) + 5;
    return layout;
}

quint8 PrintParamsOptions(const PrintParamsLayout& layout, quint8 checked)
{
    // These two boxes belong to the general panel, which each layout has.
    quint8 shown = Description | DDL;
    if (layout.tablePanel)
        shown |= Fields;
    if (layout.tablePanel && layout.constraints)
        shown |= Constraints | Indices;
    if (layout.dependencyPanel) {
        if (layout.dependentObjects)
            shown |= DependentObjects;
        if (layout.dependOnObjects)
            shown |= DependOnObjects;
        if (layout.parameters)
            shown |= Parameters;
    }
    // Bits of boxes the layout does not show are dropped: for a domain, Fields | DDL comes back as
    // DDL.
    return checked & shown;
}

// A default may leave out an option the kind allows: a table starts without DDL, though
// EnabledPrintOptions lets the user add it.
quint8 DefaultPrintOptions(PrintKind kind)
{
    switch (kind) {
    case PrintKind::Domain: return Description | DDL;
    case PrintKind::Table: return Fields | Constraints | Indices | DependentObjects | Description;
    case PrintKind::View: return Fields | DependentObjects | DependOnObjects | Description | DDL;
    case PrintKind::Procedure: return DependentObjects | DependOnObjects | Description | DDL;
    case PrintKind::Trigger: return DependOnObjects | Description | DDL;
    case PrintKind::Generator: return 0;
    case PrintKind::Exception: return DependentObjects | Description | DDL;
    case PrintKind::UDF: return Description | DDL;
    case PrintKind::Function: return DependentObjects | DependOnObjects | Description | DDL;
    case PrintKind::Package: return DependentObjects | DependOnObjects | Description | DDL;
    case PrintKind::Role: return Description | DDL;
    }
    return 0;
}

quint8 EnabledPrintOptions(PrintKind kind)
{
    // A generator has no options at all, matching its default of 0.
    quint8 options = kind == PrintKind::Generator ? 0 : (DDL | Description);
    if (kind == PrintKind::Table || kind == PrintKind::View)
        options |= Fields;
    if (kind == PrintKind::Table)
        options |= Constraints | Indices;
    if (kind == PrintKind::Procedure)
        options |= Parameters;
    if (kind == PrintKind::Table || kind == PrintKind::View || kind == PrintKind::Procedure || kind == PrintKind::Exception
        || kind == PrintKind::Function || kind == PrintKind::Package)
        options |= DependentObjects;
    if (kind == PrintKind::View || kind == PrintKind::Procedure || kind == PrintKind::Trigger || kind == PrintKind::Function
        || kind == PrintKind::Package)
        options |= DependOnObjects;
    return options;
}

Qt::CheckState OptionState(const QList<quint8>& selectedOptions, quint8 option)
{
    qsizetype having = 0;
    for (const quint8 options : selectedOptions) {
        if (options & option)
            ++having;
    }
    // This test comes first so that an empty selection gives an unchecked box; the comparison
    // below would find 0 equal to 0 and check it.
    if (having == 0)
        return Qt::Unchecked;
    // With three objects selected, two having the option gives a partly checked box and three a
    // checked one.
    return having == selectedOptions.size() ? Qt::Checked : Qt::PartiallyChecked;
}

} // namespace tools
