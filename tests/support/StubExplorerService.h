#pragma once
// An explorer service that does nothing: tests derive from it and override the calls they
// record or answer.
#include "shell/ExplorerService.h"

namespace testsupport {

class StubExplorerService : public shell::ExplorerService {
public:
    bool disconnectDatabase(model::TjxDatabase&, bool) override { return true; }
    void notifyObjectChanged(const QString&, int, int) override {}
    void refreshWindowsTab(QObject*) override {}
    void addRecent(model::TjxDatabase*, const QString&, int) override {}
    void setObjectDescription(model::TjxDatabase*, const QString&, const QStringList&, int) override {}
    void locateObject(const QString&) override {}
    void openDatabaseFile(const QString&) override {}
    QObject* explorerWindow() override { return nullptr; }
};

} // namespace testsupport
