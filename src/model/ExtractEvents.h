#pragma once
// The notifications of the extractor, all optional: around each section, each object (the
// handler may rewrite an object's DDL before it is written), each table's data and each row.
// Called on the extracting thread; a handler must not throw across a thread boundary.
#include "ExtractOptions.h"

#include <QString>
#include <functional>

namespace model {

struct ExtractEvents {
    using Notify = std::function<void(TExtractObject kind, const QString& name)>;
    Notify onBeforeExtractObjects;
    Notify onAfterExtractObjects;
    Notify onBeforeExtractMetaObject;
    std::function<void(TExtractObject kind, const QString& name, QString& ddl)> onAfterExtractMetaObject;
    Notify onBeforeExtractData;
    Notify onAfterExtractData;
    Notify onBeforeExtractRecord;
    Notify onAfterExtractRecord;
};

} // namespace model
