/*
 * Joins the diagram pane, the query model and the four pages into one widget and passes their
 * edits on as sqlChanged. The model works on the diagram that the work area owns, and the pages
 * show the model, so they are built in that order and taken down in reverse. Loading and clearing
 * change the model first, then let the work area drop its old pointers, and then refresh the
 * pages.
 */
#include "TnoxQueryBuilder.h"

#include "TnoxJXOrderPanel.h"
#include "TnoxJXSelectPanel.h"
#include "TnoxJXWherePanel.h"
#include "TnoxJXWorkArea.h"

#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace querybuilder {

TnoxQueryBuilder::TnoxQueryBuilder(QWidget* parent)
    : QWidget(parent), m_splitter(new QSplitter(Qt::Vertical, this)), m_area(new TnoxJXWorkArea(m_splitter)),
      m_model(std::make_unique<QueryModel>(m_area->diagram())), m_pages(new QTabWidget(m_splitter)),
      m_where(new TnoxJXWherePanel(m_model->where(), false)), m_select(new TnoxJXSelectPanel(*m_model)),
      m_having(new TnoxJXWherePanel(m_model->having(), true)), m_order(new TnoxJXOrderPanel(*m_model))
{
    resize(300, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_pages->setObjectName(QStringLiteral("PageCtrl"));
    m_pages->addTab(m_where, tr("Criterions"));
    m_pages->addTab(m_select, tr("Selection"));
    m_pages->addTab(m_having, tr("Grouping criterions"));
    m_pages->addTab(m_order, tr("Sorting"));
    m_pages->tabBar()->installEventFilter(this);
    m_splitter->setHandleWidth(5);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setSizes({100, 100});
    // The condition pages read field types and pick-list entries from this diagram; without it
    // they skip the type check and open no pick-list.
    m_where->setWorkArea(m_area);
    m_having->setWorkArea(m_area);
    m_select->grid()->setWorkArea(m_area);

    // A model change refreshes the pages before sqlChanged goes out, while the work area's own
    // signal is passed on directly.
    m_model->onChanged = [this] { diagramChanged(); };
    connect(m_area, &TnoxJXWorkArea::diagramChanged, this, &TnoxQueryBuilder::sqlChanged);
    for (TnoxJXWherePanel* panel : {m_where, m_having})
        connect(panel, &TnoxJXWherePanel::changed, this, &TnoxQueryBuilder::sqlChanged);
    // The sorting page takes the new names first, so listeners to sqlChanged find it up to date.
    connect(m_select, &TnoxJXSelectPanel::edited, this, [this] {
        m_order->RefreshNames();
        emit sqlChanged();
    });
    connect(m_order, &TnoxJXOrderPanel::edited, this, &TnoxQueryBuilder::sqlChanged);
}

TnoxQueryBuilder::~TnoxQueryBuilder()
{
    // The pages go before the model they show; the diagram's hooks go with the model.
    m_model->onChanged = nullptr;
    m_pages->tabBar()->removeEventFilter(this);
    delete m_pages;
    m_pages = nullptr;
    // The work area, a child of the splitter, outlives this body, so the diagram still exists
    // while the model lets go of it.
    m_model.reset();
}

void TnoxQueryBuilder::setTableFieldsProvider(TableFieldsProvider provider)
{
    m_model->provider = std::move(provider);
}

QString TnoxQueryBuilder::GenerateSQL() const
{
    return m_model->GenerateSQL();
}

bool TnoxQueryBuilder::LoadSQL(const QString& text)
{
    // On false, or when the model throws, neither the pages nor the work area have been touched
    // and no sqlChanged is sent.
    if (!m_model->LoadSQL(text))
        return false;
    m_area->diagramReplaced();
    showModel();
    return true;
}

void TnoxQueryBuilder::ClearAll()
{
    m_model->ClearAll();
    // The work area lets go of the boxes and links that went with the model's diagram.
    m_area->diagramReplaced();
    showModel();
}

void TnoxQueryBuilder::showModel()
{
    m_area->setSelectedBox(nullptr);
    m_area->viewport()->update();
    m_where->treeChanged();
    m_having->treeChanged();
    m_select->refresh();
    m_order->RefreshNames();
    emit sqlChanged();
}

void TnoxQueryBuilder::diagramChanged()
{
    m_select->refresh();
    m_order->RefreshNames();
    m_where->relayout();
    m_having->relayout();
    emit sqlChanged();
}

ConditionOptions TnoxQueryBuilder::conditionOptions() const
{
    return m_where->options();
}

void TnoxQueryBuilder::setConditionOptions(const ConditionOptions& options)
{
    m_where->setOptions(options);
    m_having->setOptions(options);
}

int TnoxQueryBuilder::tabsHeight() const
{
    return m_pages->height();
}

// With a splitter 600 high, a handle of 5 and a height of 200, the diagram is asked to take 395. A
// height above the total asks for 0, not a negative size.
void TnoxQueryBuilder::setTabsHeight(int height)
{
    if (height <= 100 || height == m_pages->height())
        return;
    const int total = m_splitter->height();
    m_splitter->setSizes({std::max(0, total - height - m_splitter->handleWidth()), height});
}

bool TnoxQueryBuilder::eventFilter(QObject* watched, QEvent* event)
{
    // A page change while a field pick-list is open only closes the pick-list.
    if (m_pages && watched == m_pages->tabBar() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (m_where->hidePickList() || m_having->hidePickList())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace querybuilder
