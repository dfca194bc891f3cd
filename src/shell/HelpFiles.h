#pragma once
// Where the Help menu's documents are: the program's HTML manual (a page per help topic, named
// by its context number), What's New and the SQL reference, installed in the "help" folder beside
// the program (or of the data folder, or of the share folder); the Firebird server's documents
// where the distribution's documentation package installs them; and the addresses of the home
// page and of bug reports, which are settings. Pure functions over the file system.
#include <QString>
#include <QUrl>

namespace shell {

// The distribution's package that installs the Firebird server's documentation.
inline constexpr char ServerDocumentationPackage[] = "firebird3.0-doc";

// The manual's page of that help topic; empty when the manual has none.
QString ManualTopicFile(int context);
// The topic's page, or the manual's contents when the topic has no page (or is 0); empty when
// the manual is not installed.
QString ManualPage(int context);
QString WhatsNewFile();
QString SqlReferenceFile();

// The folder of the server's documents that the documentation package installs under `root`
// (the file system's root; tests give another); empty when the package is not installed.
QString ServerDocumentationFolder(const QString& root = QStringLiteral("/"));

// A bug report to the address: a new mail whose subject names the program and its version, or,
// for a web address, that page. Invalid (empty) when no address is set.
QUrl BugReportUrl(const QString& address, const QString& version);
// The home page setting as an address to open; invalid when none is set.
QUrl HomePageUrl(const QString& address);

} // namespace shell
