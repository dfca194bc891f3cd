#pragma once
// The explorer window's own layout as kept in section 7 of the data file: position, size,
// page mode, pane and toolbar docking. Plain values; the window applies them. Reading keeps
// the values read before a value cut short and skips tags it does not know.
#include <QByteArray>
#include <QtGlobal>

namespace shell {

struct ExplorerLayout {
    qint16 top = 0;
    qint16 left = 0;
    quint16 height = 480;
    quint16 width = 260;
    quint16 pageMode = 0;
    quint16 assistantVisible = 1;
    bool sortByAlias = false;
    quint16 windowsTabVisible = 1;
    quint16 toolbarVisible = 1;
    quint16 activePage = 0;
    // Dock codes: 0 floating, 1 bottom, 2 top, 3 left, 4 right.
    quint16 assistantDock = 1;
    quint16 toolbarDock = 2;
    qint16 toolbarTop = 0;
    qint16 toolbarLeft = 0;
    quint16 toolbarWidth = 0;
    quint16 toolbarHeight = 0;
    qint16 assistantTop = 0;
    qint16 assistantLeft = 0;
    quint16 assistantHeight = 120;
    quint16 assistantWidth = 0;
    // True until a stored position was read; the window then goes below the main window.
    bool defaultPlacement = true;

    bool operator==(const ExplorerLayout&) const = default;
};

QByteArray SaveExplorerLayout(const ExplorerLayout& layout);
// Reads over the given values; throws model::StreamError for a value cut short (the values
// read before it are kept in the layout).
void LoadExplorerLayout(ExplorerLayout& layout, const QByteArray& section);

} // namespace shell
