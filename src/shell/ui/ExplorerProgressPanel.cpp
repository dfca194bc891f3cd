#include "ExplorerProgressPanel.h"

#include <QLayout>

namespace shell {

ExplorerProgressPanel::ExplorerProgressPanel(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("ProcessP"));
    setAlignment(Qt::AlignCenter);
    hide();
}

void ExplorerProgressPanel::showProgress(const QString& text)
{
    setText(text);
    if (!isVisible()) {
        show();
        // The panel takes its place now rather than at the next layout pass, so that the
        // paint below has an area to paint.
        if (parentWidget() && parentWidget()->layout())
            parentWidget()->layout()->activate();
    }
    repaint();
}

} // namespace shell
