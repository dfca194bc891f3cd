/*
 * Keeps the explorer and SQL service pointers, null until set; the setters store the pointer
 * without taking ownership of the service.
 */
#include "ExplorerService.h"
#include "SqlService.h"

namespace shell {

namespace {
ExplorerService* explorer = nullptr;
SqlService* sql = nullptr;
} // namespace

ExplorerService* explorerService()
{
    return explorer;
}

void setExplorerService(ExplorerService* service)
{
    explorer = service;
}

SqlService* sqlService()
{
    return sql;
}

void setSqlService(SqlService* service)
{
    sql = service;
}

} // namespace shell
