/*
 * Ties a file extension to the program for the current user by writing a desktop entry and a MIME
 * package, then asking the desktop to reload its types. RegisterFileType runs the steps, and the
 * helpers above it build paths and contents. The two files are linked by the name from
 * FileTypeMimeName, which must be the same in both. The package is written last and its presence
 * marks the extension as registered, so a failed first write leaves no mark and the next call
 * tries again.
 */
#include "FileTypeRegistration.h"

#include "SafeSaveFile.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace kito {

namespace {

QString xdgDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString mimePackagePath(const QString& extension)
{
    return xdgDataHome() + QStringLiteral("/mime/packages/orvandale-")
           + extension.toLower() + QStringLiteral(".xml");
}

// Named after the type key, not the extension, so extensions with one type key share one entry:
// "IB_Database" gives "orvandale-ib-database.desktop".
QString desktopEntryPath(const QString& typeKey)
{
    return xdgDataHome() + QStringLiteral("/applications/orvandale-")
           + typeKey.toLower().replace(QLatin1Char('_'), QLatin1Char('-'))
           + QStringLiteral(".desktop");
}

bool saveWhole(const QString& path, const QByteArray& content)
{
    // A new user profile may lack these folders; mkpath also succeeds when the path already
    // exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

QByteArray mimePackage(const QString& mimeName, const QString& description,
                       const QString& extension)
{
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Written before any element is open, the namespace goes to the next one started, mime-info.
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeName);
    xml.writeTextElement(QStringLiteral("comment"), description);
    // An empty element closes itself, yet still takes the attribute that follows; the two end
    // calls below close mime-type and mime-info.
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + extension.toLower());
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return content;
}

// A desktop-entry string value: backslash and control characters escaped.
QString escapeValue(const QString& value)
{
    QString result;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': result += QStringLiteral("\\\\"); break;
        case '\n': result += QStringLiteral("\\n"); break;
        case '\t': result += QStringLiteral("\\t"); break;
        case '\r': result += QStringLiteral("\\r"); break;
        default: result += c;
        }
    }
    return result;
}

// One argument of an Exec line: double-quoted, with the characters the desktop-entry
// rules reserve inside quotes escaped, and "%" doubled so it is no field code.
QString quoteExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QByteArray desktopEntry(const QString& programPath, const QString& mimeName,
                        const QString& description)
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside the description or
    // path stays as it is. "%f" has no number and is left for the desktop, which puts the opened
    // file there. The path is quoted first and escaped second, because the reader undoes them in
    // the opposite order: "$" becomes "\$" and then "\\$".
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2 %f\n"
                                        "MimeType=%3;\n"
                                        "NoDisplay=true\n"
                                        "Terminal=false\n")
                             .arg(escapeValue(description),
                                  escapeValue(quoteExecArgument(programPath)), mimeName);
    return text.toUtf8();
}

// Lets the desktop see the new type at once; without the tool it sees it at its next scan.
void refreshMimeDatabase()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (tool.isEmpty())
        return;
    QProcess process;
    process.start(tool, {xdgDataHome() + QStringLiteral("/mime")});
    // Waits at most ten seconds. The outcome is not passed on, since both files are already saved.
    process.waitForFinished(10000);
}

} // namespace

QString FileTypeMimeName(const QString& typeKey)
{
    return QStringLiteral("application/x-orvandale-")
           + typeKey.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

bool RegisterFileType(const QString& programPath, const QString& typeKey,
                      const QString& description, bool overwrite, const QString& extension)
{
    // Without a data folder the paths would start at the root of the file system.
    if (extension.isEmpty() || typeKey.isEmpty() || xdgDataHome().isEmpty())
        return false;
    const QString packagePath = mimePackagePath(extension);
    if (!overwrite && QFileInfo::exists(packagePath))
        return false;
    const QString mimeName = FileTypeMimeName(typeKey);
    if (!saveWhole(desktopEntryPath(typeKey), desktopEntry(programPath, mimeName, description))
        || !saveWhole(packagePath, mimePackage(mimeName, description, extension)))
        return false;
    refreshMimeDatabase();
    return true;
}

} // namespace kito
