/*
 * Reads the columns of the named table through a ColumnReader and puts them into the left list.
 * SetDatabase only stores the pointer; reading starts with SetTableName or a direct LoadFields
 * call, so the database must be set first.
 */
#include "TFieldsAddFrame.h"

#include "ExplorerViewModel.h"
#include "TjxDualList.h"

#include "model/ColumnReader.h"
#include "model/TjxDatabase.h"

#include <QListWidget>

namespace shell {

TFieldsAddFrame::TFieldsAddFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FieldsAddFrame"));
    m_list = new TjxDualList(this);
    m_list->setObjectName(QStringLiteral("FieldsList"));
    m_list->SetImages(&ExplorerViewModel::iconOfImage);
    m_list->move(0, 0);
}

void TFieldsAddFrame::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
}

void TFieldsAddFrame::SetTableName(const QString& name)
{
    if (name == m_tableName)
        return;
    m_tableName = name;
    LoadFields();
}

bool TFieldsAddFrame::LoadFields()
{
    m_list->ClearItems();
    // Counted before the checks, so an attempt without a connection counts as well.
    ++m_loads;
    if (!m_database || !m_database->IsConnected() || m_tableName.isEmpty())
        return false;
    model::CatalogueSession* session = m_database->catalogueSession();
    if (!session)
        return false;
    model::TjxFieldsList fields;
    const bool read = model::ColumnReader(*session).LoadFields(fields, m_tableName);
    // Each item keeps its column position as HomeRole. Columns that arrived before a read failed
    // are still listed.
    for (int i = 0; i < fields.count(); ++i)
        m_list->AddLeftItem(fields.name(i), FieldImage)->setData(TjxDualList::HomeRole, i);
    return read;
}

void TFieldsAddFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Once the list has been moved away from the left edge it is no longer stretched.
    if (m_list->x() == 0)
        m_list->setGeometry(0, 0, width(), height());
}

} // namespace shell
