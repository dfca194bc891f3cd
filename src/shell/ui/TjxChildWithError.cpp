/*
 * Builds the read-only message pane docked at the bottom of an editor window and calls the virtual
 * UpdateSplitters whenever the pane changes dock area or visibility.
 */
#include "TjxChildWithError.h"

#include <QDockWidget>
#include <QPlainTextEdit>

namespace shell {

TjxChildWithError::TjxChildWithError(QWidget* parent) : TDBDependForm(parent)
{
    m_errorWindow = new QDockWidget(QStringLiteral("Messages"), this);
    m_errorWindow->setObjectName(QStringLiteral("ErrorWindow"));
    m_errorWindow->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_errorMemo = new QPlainTextEdit(m_errorWindow);
    m_errorMemo->setObjectName(QStringLiteral("ErrorM"));
    m_errorMemo->setProperty("tag", 1000);
    m_errorMemo->setReadOnly(true);
    m_errorMemo->setFrameShape(QFrame::NoFrame);
    m_errorWindow->setWidget(m_errorMemo);
    addDockWidget(Qt::BottomDockWidgetArea, m_errorWindow);
    connect(m_errorWindow, &QDockWidget::dockLocationChanged, this, [this] { UpdateSplitters(); });
    connect(m_errorWindow, &QDockWidget::visibilityChanged, this, [this] { UpdateSplitters(); });
}

TjxChildWithError::~TjxChildWithError()
{
    // Cuts both lambda connections before the base destructors delete the dock, whose hiding would
    // otherwise call into this already destroyed part of the object.
    m_errorWindow->disconnect(this);
}

void TjxChildWithError::UpdateSplitters() {}

} // namespace shell
