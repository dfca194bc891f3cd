#pragma once
// The notifications of the extractor, all optional: around each section, each object (the
// handler may rewrite an object's DDL before it is written), each table's data and each row.
// Called on the extracting thread; a handler must not throw across a thread boundary.
#include "ExtractOptions.h"

#include <QString>
#include <exception>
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
    // Asked before every piece of a file is written (each object, each row): true ends the
    // extraction with ExtractStopped, and no file is written.
    std::function<bool()> stopRequested;
};

// The extraction ended because stopRequested answered true.
struct ExtractStopped : std::exception {
    const char* what() const noexcept override { return "The extraction was stopped."; }
};

} // namespace model
