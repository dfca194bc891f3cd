#pragma once
// Tells the open windows that the environment options were applied, so that a new display mask
// or number mask reaches the grids and forms already open at once, not only those opened later.
// Process-wide, UI thread only.
#include <QObject>

namespace model {

class OptionsNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // GlobalOptions() holds the applied options.
    void optionsApplied();
};

OptionsNotifier& optionsNotifier();

} // namespace model
