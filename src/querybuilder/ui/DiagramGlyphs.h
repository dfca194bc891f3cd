#pragma once
// The small pictures of the diagram, drawn once with an alpha channel: the three caption
// buttons, the row check marks, the parameter marks and the three check-all states.
#include <QPixmap>

namespace querybuilder {

struct DiagramGlyphs {
    QPixmap buttons[3];   // collapse/expand, unlink, close
    QPixmap unchecked;
    QPixmap checked;
    QPixmap inputNull;
    QPixmap inputParam;
    QPixmap checkAll[3];  // none, some, all

    static const DiagramGlyphs& instance();
};

} // namespace querybuilder
