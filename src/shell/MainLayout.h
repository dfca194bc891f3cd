#pragma once
// The main window's layout as kept in section 6 of the data file: its placement and which
// toolbars (and the event-alerts window) are shown. Unknown tags are read past by their count.
#include <QByteArray>

namespace shell {

struct MainLayout {
    qint16 top = 1;
    qint16 left = 1;
    quint16 height = 0;
    quint16 width = 0;
    bool databaseToolbar = true;
    bool toolsToolbar = true;
    bool navigationToolbar = true;
    bool explorerToolbar = true;
    bool controlToolbar = true;
    bool alertsWindow = false;
    bool optionsToolbar = true;

    // Reads the items present in the section; an empty section changes nothing. A value cut
    // short throws model::StreamError, keeping the values read before it.
    void LoadLayout(const QByteArray& section);
    QByteArray SaveLayout() const;

    bool operator==(const MainLayout&) const = default;
};

} // namespace shell
