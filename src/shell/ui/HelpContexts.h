#pragma once
// Help topics by context number: every widget may carry one (the "helpContext" property, 0 for
// none), F1 and the Help buttons show the nearest one. The topics are HTML pages opened with the
// desktop's browser where the help files exist; tests replace the viewer. UI thread only.
#include <QString>
#include <QUrl>
#include <functional>

class QObject;
class QWidget;

namespace shell {

inline constexpr char HelpContextProperty[] = "helpContext";

int HelpContextOf(const QWidget* widget);
void SetHelpContext(QWidget* widget, int context);

// Resets the help context of every widget below the component, at any depth, so that F1 shows
// the window's own topic; objects that are not widgets are skipped together with their children.
void ClearHelpContexts(QObject* component);

// Shows the topic of that context number; false when no help page exists for it.
bool ShowHelpContext(int context);
// The page that stands for a context number: "help/<number>.html" in the data or program folder.
QString HelpContextFile(int context);
// Replaces what ShowHelpContext does (tests record the number); an empty viewer restores it.
void setHelpContextViewer(std::function<bool(int context)> viewer);

// Opens a help document or address with the desktop's opener; false when it could not.
bool OpenDocument(const QUrl& url);
// Replaces the desktop's opener (tests record the address); answers the one it replaced.
std::function<bool(const QUrl&)> setDocumentOpener(std::function<bool(const QUrl&)> opener);

} // namespace shell
