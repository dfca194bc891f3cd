#include "PrintMetadataRules.h"

namespace tools {

using enum model::PrintOption;

PrintParamsLayout PrintParamsLayoutFor(int kind)
{
    PrintParamsLayout layout;
    layout.tablePanel = kind == 2 || kind == 3;
    layout.constraints = kind == 2;
    layout.dependencyPanel = kind != 1;
    layout.parameters = kind == 4;
    layout.dependOnObjects = kind >= 3 && kind <= 5;
    layout.dependentObjects = kind == 2 || kind == 3 || kind == 4 || kind == 7 || kind == 8;
    layout.width = GeneralPanelWidth + ButtonPanelWidth + (layout.tablePanel ? TablePanelWidth : 0)
                   + (layout.dependencyPanel ? DependencyPanelWidth : 0) + 5;
    return layout;
}

quint8 PrintParamsOptions(const PrintParamsLayout& layout, quint8 checked)
{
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
    return checked & shown;
}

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
    }
    return 0;
}

quint8 EnabledPrintOptions(PrintKind kind)
{
    quint8 options = kind == PrintKind::Generator ? 0 : (DDL | Description);
    if (kind == PrintKind::Table || kind == PrintKind::View)
        options |= Fields;
    if (kind == PrintKind::Table)
        options |= Constraints | Indices;
    if (kind == PrintKind::Procedure)
        options |= Parameters;
    if (kind == PrintKind::Table || kind == PrintKind::View || kind == PrintKind::Procedure || kind == PrintKind::Exception)
        options |= DependentObjects;
    if (kind == PrintKind::View || kind == PrintKind::Procedure || kind == PrintKind::Trigger)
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
    if (having == 0)
        return Qt::Unchecked;
    return having == selectedOptions.size() ? Qt::Checked : Qt::PartiallyChecked;
}

} // namespace tools
