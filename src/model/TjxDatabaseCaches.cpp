// The name caches of a registered database, read lazily through the catalogue readers on the
// database's own main attachment.
#include "TjxDatabase.h"

#include "CatalogueSession.h"
#include "ColumnReader.h"
#include "NameCacheReader.h"

namespace model {

TjxDatabase::TjxDatabase() = default;

// The catalogue session goes before the connection that owns its attachment.
TjxDatabase::~TjxDatabase()
{
    m_catalogue.reset();
}

CatalogueSession* TjxDatabase::catalogueSession()
{
    fb::Attachment* attachment = m_connection->mainAttachment();
    if (!m_connection->IsConnected() || !attachment) {
        m_catalogue.reset();
        return nullptr;
    }
    // A lost connection is not read from again; the disconnect that follows drops the session.
    if (m_connection->connectionLost())
        return nullptr;
    // A connection closed and opened again behind our back has a new attachment; prepared
    // statements of the old one must not be reused.
    if (m_catalogue && &m_catalogue->attachment() != attachment)
        m_catalogue.reset();
    if (!m_catalogue) {
        m_catalogue = std::make_unique<CatalogueSession>(*attachment);
        m_catalogue->setErrorHandler([this](const QString& sql, const QString& message) {
            if (m_connection->OnSQLError)
                m_connection->OnSQLError(sql, message);
            else
                qWarning("%s\n%s", qPrintable(message), qPrintable(sql));
        });
        m_catalogue->setConnectionLostHandler(
            [this](const QString& message) { m_connection->ReportConnectionLost(message); });
    }
    return m_catalogue.get();
}

bool TjxDatabase::Disconnect(bool closeConnection)
{
    m_catalogue.reset();
    const bool closed = m_connection->Disconnect(closeConnection);
    if (closeConnection || !m_connection->IsConnected())
        InvalidateCaches();
    return closed;
}

bool TjxDatabase::objectsNeedLoading(TjxObjectType type) const
{
    const size_t index = size_t(type);
    return index < m_objectsLoaded.size() && !m_objectsLoaded[index];
}

bool TjxDatabase::LoadObjects(TjxObjectType type)
{
    const size_t index = size_t(type);
    if (index >= m_objectsLoaded.size())
        return false;
    m_cache.objects(type).clear();
    CatalogueSession* session = catalogueSession();
    if (!session)
        return false;
    // Marked loaded before the read, so that a failing read is reported once, not on every look.
    m_objectsLoaded[index] = true;
    const bool withSystem = type == TjxObjectType::Domain    ? m_settings.showSystemDomains
                            : type == TjxObjectType::Trigger ? m_settings.showSystemTriggers
                                                             : m_settings.showSystemTables;
    NameCacheReader reader(*session);
    return reader.QueryObjects(type, m_cache.objects(type), withSystem, m_loadDescriptions);
}

TjxObjectsList& TjxDatabase::GetObjectList(TjxObjectType type)
{
    if (objectsNeedLoading(type))
        LoadObjects(type);
    return m_cache.objects(type);
}

TjxObjectsList& TjxDatabase::GetColumnsCache()
{
    if (m_cache.columnsNeedLoading()) {
        if (CatalogueSession* session = catalogueSession())
            ColumnReader(*session).LoadColumnsCache(m_cache, m_settings.showSystemTables);
    }
    return m_cache.columns();
}

TjxObjectsList& TjxDatabase::GetParamsCache()
{
    if (m_cache.parametersNeedLoading()) {
        if (CatalogueSession* session = catalogueSession())
            ColumnReader(*session).LoadParamsCache(m_cache);
    }
    return m_cache.parameters();
}

void TjxDatabase::AddCachedObject(const QString& name, ObjectKind kind, const QString& description)
{
    m_cache.AddCachedObject(name, kind, description);
}

void TjxDatabase::RemoveCachedObject(const QString& name, ObjectKind kind)
{
    m_cache.RemoveCachedObject(name, kind);
}

void TjxDatabase::InvalidateCaches()
{
    m_cache.clear();
    m_objectsLoaded.fill(false);
}

} // namespace model
