/*
 * Maps each Help menu item's name to a state, which tells whether its document or address is
 * available and what the tooltip says, and to the URL that opens it. RunHelpItem joins the two: it
 * asks for the state first and builds and opens the URL only for an enabled item. A new item needs
 * a branch in both HelpItemStateOf and documentUrl as well as an entry in HelpItemNames. Home page
 * and bug report addresses come from the global options, the rest from files looked up at each
 * call.
 */
#include "HelpCommands.h"

#include "HelpContexts.h"

#include "kito/VersionInfo.h"
#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "shell/HelpFiles.h"

#include <QApplication>
#include <QUrl>
#include <QWidget>

namespace shell {

namespace {

const QString Contents = QStringLiteral("miContents");
const QString WhatsNew = QStringLiteral("miWhatsNew");
const QString ServerHelp = QStringLiteral("miInterbaseHelp");
const QString SqlReference = QStringLiteral("SQLReference1");
const QString HomePage = QStringLiteral("miOrvandaleHome");
const QString BugReports = QStringLiteral("miSendBugReports");

QString notInstalled(const QString& what)
{
    return QStringLiteral("%1 is not installed beside the program").arg(what);
}

// The topic of the window the user works in: its focused control's, or the window's own.
int currentTopic()
{
    // Topic 0 means none, so a focused control without a topic on itself or a parent falls through
    // to the active window.
    if (const int focused = NearestHelpContext(QApplication::focusWidget()))
        return focused;
    return NearestHelpContext(QApplication::activeWindow());
}

QUrl documentUrl(const QString& name)
{
    const model::Options& options = model::GlobalOptions();
    if (name == Contents)
        return QUrl::fromLocalFile(ManualPage(currentTopic()));
    if (name == WhatsNew)
        return QUrl::fromLocalFile(WhatsNewFile());
    if (name == ServerHelp)
        return QUrl::fromLocalFile(ServerDocumentationFolder());
    if (name == SqlReference)
        return QUrl::fromLocalFile(SqlReferenceFile());
    if (name == HomePage)
        return HomePageUrl(options.HomePageAddress);
    if (name == BugReports)
        return BugReportUrl(options.BugReportAddress, kito::GetAppFileVersion());
    // An unknown name gives an invalid URL, which OpenDocument refuses.
    return {};
}

} // namespace

const QStringList& HelpItemNames()
{
    static const QStringList names{Contents, WhatsNew, ServerHelp, SqlReference, HomePage, BugReports};
    return names;
}

// The walk does not stop at a window's edge: a dialog's parent widget is its owner, so a dialog
// without a topic takes the one of the window it belongs to.
int NearestHelpContext(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const int context = HelpContextOf(widget))
            return context;
    }
    return 0;
}

HelpItemState HelpItemStateOf(const QString& name)
{
    const model::Options& options = model::GlobalOptions();
    if (name == Contents) {
        // Topic 0 serves only to ask whether the manual is there; the user's real topic is worked
        // out when the item is opened.
        const bool there = !ManualPage(0).isEmpty();
        return {there, there ? QStringLiteral("The manual, at the page of the window you are in")
                             : notInstalled(QStringLiteral("The manual"))};
    }
    if (name == WhatsNew) {
        const bool there = !WhatsNewFile().isEmpty();
        return {there, there ? QStringLiteral("What changed in this version") : notInstalled(QStringLiteral("What's New"))};
    }
    if (name == ServerHelp) {
        const bool there = !ServerDocumentationFolder().isEmpty();
        return {there, there ? QStringLiteral("The Firebird server's documents (package %1)").arg(QLatin1String(ServerDocumentationPackage))
                             : QStringLiteral("Install the package %1 to read the Firebird server's documents here")
                                   .arg(QLatin1String(ServerDocumentationPackage))};
    }
    if (name == SqlReference) {
        const bool there = !SqlReferenceFile().isEmpty();
        return {there, there ? QStringLiteral("The statements that define a database's objects")
                             : notInstalled(QStringLiteral("The SQL reference"))};
    }
    if (name == HomePage) {
        const bool set = HomePageUrl(options.HomePageAddress).isValid();
        return {set, set ? options.HomePageAddress.trimmed()
                         : QStringLiteral("Set the home page in Environment Options, Enhanced Options")};
    }
    if (name == BugReports) {
        // Only the validity of the address matters here, so the version is left empty. documentUrl
        // passes the real one.
        const bool set = BugReportUrl(options.BugReportAddress, QString()).isValid();
        return {set, set ? options.BugReportAddress.trimmed()
                         : QStringLiteral("Set the address for bug reports in Environment Options, Enhanced Options")};
    }
    return {};
}

// The state is worked out afresh, so a file removed or an option cleared since the menu was last
// updated is noticed.
bool RunHelpItem(const QString& name)
{
    const HelpItemState state = HelpItemStateOf(name);
    if (!state.enabled) {
        // The tooltips are written without a final full stop because it is added here; one that
        // had its own would show two.
        kito::ShowInfoMsg(state.toolTip + QLatin1Char('.'));
        return false;
    }
    const QUrl url = documentUrl(name);
    if (OpenDocument(url))
        return true;
    // A local file is named by its plain path, an address by its display form, which leaves out
    // any password.
    kito::ShowErrorMsg(QStringLiteral("\"%1\" could not be opened: the desktop has no program for it.")
                           .arg(url.isLocalFile() ? url.toLocalFile() : url.toDisplayString()));
    return false;
}

} // namespace shell
