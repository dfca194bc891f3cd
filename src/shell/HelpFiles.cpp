/*
 * Finds the documents and addresses behind the Help commands and answers with an empty string or
 * URL when there is nothing to open. Manual pages and the other shipped documents go through
 * helpFile, while the server's documents are looked for in two fixed folders. The two URL
 * functions turn settings text into something that can be opened.
 */
#include "HelpFiles.h"

#include "kito/DataFolder.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

QString helpFile(const QString& name)
{
    return kito::findDefaultFile(QStringLiteral("help/") + name);
}

} // namespace

QString ManualTopicFile(int context)
{
    // Zero and negative numbers are answered without a search, which sends ManualPage straight to
    // index.html.
    return context > 0 ? helpFile(QStringLiteral("%1.html").arg(context)) : QString();
}

QString ManualPage(int context)
{
    const QString topic = ManualTopicFile(context);
    return topic.isEmpty() ? helpFile(QStringLiteral("index.html")) : topic;
}

QString WhatsNewFile()
{
    return helpFile(QStringLiteral("whatsnew.html"));
}

QString SqlReferenceFile()
{
    return helpFile(QStringLiteral("sqlreference.htm"));
}

QString ServerDocumentationFolder(const QString& root)
{
    // Debian installs the documents of "firebird3.0-doc" under the common package's name.
    for (const char* folder : {"usr/share/doc/firebird3.0-common-doc/doc", "usr/share/doc/firebird3.0-doc/doc"}) {
        const QString path = QDir(root).filePath(QString::fromLatin1(folder));
        // An existing but empty folder does not count, so the search goes on to the next
        // candidate.
        if (QFileInfo(path).isDir() && !QDir(path).isEmpty())
            return QDir::cleanPath(path);
    }
    return {};
}

QUrl BugReportUrl(const QString& address, const QString& version)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.contains(QLatin1String("://")))
        return QUrl(trimmed, QUrl::StrictMode);
    const QString recipient =
        trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? trimmed.mid(7) : trimmed;
    const QString subject = QStringLiteral("Nox Orvandale %1: Bugs and Suggestions").arg(version);
    // Encoding keeps spaces and the colon of the subject from being read as URL syntax: "1: Bugs"
    // becomes "1%3A%20Bugs". The "@" of the recipient is left as it is.
    return QUrl(QStringLiteral("mailto:") + QString::fromUtf8(QUrl::toPercentEncoding(recipient, "@"))
                + QStringLiteral("?subject=") + QString::fromUtf8(QUrl::toPercentEncoding(subject)));
}

QUrl HomePageUrl(const QString& address)
{
    const QString trimmed = address.trimmed();
    return trimmed.isEmpty() ? QUrl() : QUrl::fromUserInput(trimmed);
}

} // namespace shell
