// The checks of the readers of the program's smaller files (ReaderChecks.h): the saved query
// tabs, the Project tree's nodes with their user items and the packing of those, the settings
// file, the external tools, the keyboard templates, the search history, the server list and the
// grant templates; and of what the converter decodes itself from Access rows and ODBC connection
// strings. Each file is read as the program reads it, written as it writes it, and read again.
#include "ReaderChecks.h"

#include "core/MdbCatalog.h"
#include "core/OdbcConnectionFields.h"
#include "editors/TGrantTemplate.h"
#include "kito/DamagedCopy.h"
#include "kito/TipsFile.h"
#include "model/SavedQueryFile.h"
#include "shell/ExternalTools.h"
#include "shell/ProjectNodeCodec.h"
#include "shell/ServerList.h"
#include "shell/UserItemFile.h"
#include "shell/UserItemPacker.h"
#include "sql/KeyTemplates.h"
#include "sql/SearchHistory.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QtEndian>
#include <cmath>
#include <map>
#include <vector>

namespace fuzzchecks {

namespace {

// The result convention of every check here: a non-empty text is a finding, and an empty QString
// means that the input passed. The messages must therefore never be empty.
QString problem(const char* what)
{
    return QString::fromLatin1(what);
}

// A failure with what was compared, line breaks shown, for the finding's report.
QString problem(const char* what, const QString& expected, const QString& actual)
{
    // Cuts to 300 characters before the line breaks are replaced, so the cut never splits an
    // escape. The shown text can still grow past that: 300 line feeds come out as 600 characters.
    // A difference after the first 300 characters does not show in the report.
    auto shown = [](QString text) {
        return text.left(300).replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    };
    return QString::fromLatin1(what) + QStringLiteral(": expected [") + shown(expected) + QStringLiteral("], got [")
           + shown(actual) + QLatin1Char(']');
}

// For reports only. The parts are joined without escaping, so a value holding '/' or '|' looks
// like two; the checks compare the structures themselves, not this text.
QString described(const converter::OdbcConnectionFields& fields)
{
    return QStringList{fields.driver, fields.server, fields.port, fields.database, fields.user, fields.password,
                       fields.others.join(QLatin1Char('|'))}
        .join(QLatin1Char('/'));
}

QString described(const QList<shell::TExternalToolInfo>& tools)
{
    QStringList parts;
    for (const shell::TExternalToolInfo& tool : tools)
        parts << QStringList{tool.title, tool.programFile, tool.hotKey, tool.workingDir, tool.parameters}.join(
            QLatin1Char('|'));
    return parts.join(QLatin1Char('/'));
}

// A short write counts as a failure, as does an error, for which write returns -1. The file is
// closed when the function returns, so the reader that opens the path next sees all the bytes.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The star takes whatever follows ".damaged", so a numbered or otherwise extended copy of the file
// counts as well as a plain one.
bool hasDamagedCopy(const QString& folder, const QString& fileName)
{
    return !QDir(folder).entryList({fileName + QStringLiteral(".damaged*")}, QDir::Files).isEmpty();
}

// A tab as the editor gets it back: database, tab index, name and text.
struct SavedTab {
    // The field order matters: readSavedTabs fills the struct by position, and swapping databaseId
    // and tabIndex, both quint16, would still compile. The defaulted comparison covers all four
    // fields, so a field added here is compared too.
    quint16 databaseId = 0;
    quint16 tabIndex = 0;
    QString name;
    QString text;
    bool operator==(const SavedTab&) const = default;
};

// The tabs of a saved query file, every record in file order; nothing when a text cannot be read.
std::optional<std::vector<std::pair<bool, SavedTab>>> readSavedTabs(const QString& path, bool* damaged)
{
    // A file that cannot be opened gives nothing as well, and then *damaged keeps the value the
    // caller set.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const model::SavedQueryScan scan = model::ScanSavedQueries(file);
    *damaged = scan.damaged();
    std::vector<std::pair<bool, SavedTab>> tabs;
    qint64 previousEnd = 0;
    for (const model::SavedQueryRecord& record : scan.records) {
        // The records must follow each other without overlap and end within the part the scan
        // calls whole. After a record that ends at 40, the next may start at 40 or later, but not
        // at 39.
        if (record.position < previousEnd || record.end() > scan.wholeEnd)
            return std::nullopt;
        previousEnd = record.end();
        const kito::Result<QString> text = model::ReadSavedQueryText(file, record);
        if (!text)
            return std::nullopt;
        // Deleted records are returned too, with their live flag beside the tab, so their texts
        // have to be readable as well. The caller decides what to do with them.
        tabs.push_back({record.live, {record.databaseId, record.tabIndex, record.name, text.value()}});
    }
    return tabs;
}

// The record offsets of the user items of a node stream, in stream order.
std::vector<qint32> itemOffsets(const QByteArray& stream)
{
    // ReadProjectNode moves position on and fails at the end of the stream or at a record it
    // cannot read, which ends the loop. The image decides whether a node carries an offset; other
    // nodes are skipped, so an index into the result counts item nodes, not all nodes.
    std::vector<qint32> offsets;
    qsizetype position = 0;
    shell::ProjectNodeRecord record;
    while (shell::ReadProjectNode(stream, position, record))
        if (shell::HasItemOffset(record.image))
            offsets.push_back(record.itemOffset);
    return offsets;
}

// Counts each node and everything below it: a root with two leaves gives 1 + 1 + 1 = 3. The
// recursion goes as deep as the tree is nested.
int countNodes(const std::vector<shell::ProjectTreeNode>& nodes)
{
    int count = 0;
    for (const shell::ProjectTreeNode& node : nodes)
        count += 1 + countNodes(node.children);
    return count;
}

} // namespace

// Works out from the first reading which tabs compaction has to keep, compacts the file in place
// and compares. The surviving tabs are then encoded one by one into a second file, which tests the
// writer apart from the compaction. The scratch folder deletes itself when the check returns.
QString CheckSavedQueries(const QByteArray& bytes)
{
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    const QString path = folder->filePath(QStringLiteral("Orvandale.sqe"));
    if (!writeFile(path, bytes))
        return problem("the scratch file cannot be written");
    bool damaged = false;
    const auto read = readSavedTabs(path, &damaged);
    if (!read)
        return problem("a saved query record lies outside the whole records or its text cannot be read");
    // What compaction must keep: the last live record of each database and tab, in file order.
    std::map<std::pair<quint16, quint16>, size_t> newest;
    // A later live record overwrites the index of an earlier one with the same key; deleted
    // records are passed over and do not cancel an older live one. With live records (1,0), (1,1),
    // (1,0) at 0, 1 and 2, the map ends as (1,0) to 2 and (1,1) to 1.
    for (size_t i = 0; i < read->size(); ++i)
        if ((*read)[i].first)
            newest[{(*read)[i].second.databaseId, (*read)[i].second.tabIndex}] = i;
    std::vector<SavedTab> expected;
    // A second pass over the records, because the map is sorted by key and the file order would be
    // lost. In the example above, records 1 and 2 are expected, in that order. Each live key is in
    // the map already, so the lookup adds nothing.
    for (size_t i = 0; i < read->size(); ++i)
        if ((*read)[i].first && newest[{(*read)[i].second.databaseId, (*read)[i].second.tabIndex}] == i)
            expected.push_back((*read)[i].second);
    if (const kito::Result<> compacted = model::CompactSavedQueries(path); !compacted)
        return problem("a saved query file cannot be compacted");
    // The flag comes from the scan made before compaction; the compacted file no longer shows that
    // there was damage. Dropping unreadable bytes is accepted only if the original was kept beside
    // the file.
    if (damaged && !hasDamagedCopy(folder->path(), QStringLiteral("Orvandale.sqe")))
        return problem("a damaged saved query file was compacted without a copy aside");
    bool again = false;
    const auto compacted = readSavedTabs(path, &again);
    if (!compacted || again)
        return problem("a compacted saved query file reads back as damaged");
    std::vector<SavedTab> kept;
    for (const auto& [live, tab] : *compacted) {
        // Compaction is there to drop deleted records, so one left over is a finding even if the
        // live tabs are right.
        if (!live)
            return problem("a compacted saved query file holds a deleted record");
        kept.push_back(tab);
    }
    // Comparing the vectors covers count, order and every field at once.
    if (kept != expected)
        return problem("a compacted saved query file lost or changed a tab");
    // The writer's records of the same tabs read back the same.
    QByteArray written;
    // The encoded records are simply joined, with nothing before or between them: a saved query
    // file is a plain run of records.
    for (const SavedTab& tab : expected) {
        const kito::Result<QByteArray> record = model::EncodeSavedQuery(tab.databaseId, tab.tabIndex, tab.name, tab.text);
        if (!record)
            return problem("a tab that was read cannot be written");
        written += record.value();
    }
    const QString rewritten = folder->filePath(QStringLiteral("rewritten.sqe"));
    if (!writeFile(rewritten, written))
        return problem("the scratch file cannot be written");
    const auto reread = readSavedTabs(rewritten, &again);
    if (!reread || again || reread->size() != expected.size())
        return problem("written saved query records read back with another count");
    // A freshly encoded record must also come back as live, not just with the same contents.
    for (size_t i = 0; i < expected.size(); ++i)
        if (!(*reread)[i].first || (*reread)[i].second != expected[i])
            return problem("a written saved query record reads back different");
    return {};
}

// Tests the packing twice: first on byte arrays, where each offset can be followed directly, then
// through real files, as UserItemPacker does it.
QString CheckProjectItems(const QByteArray& bytes)
{
    // The input: a u16 count of node stream bytes, that stream, then the user items' file.
    if (bytes.size() < 2)
        return {};
    // The count is little-endian, so 04 00 means 4 bytes. It may promise more than there is: in a
    // 10-byte input that says 256, mid gives the 8 bytes left. The items therefore start after
    // stream.size(), not after streamSize, and are empty in that case.
    const qsizetype streamSize = qFromLittleEndian<quint16>(bytes.constData());
    const QByteArray stream = bytes.mid(2, streamSize);
    const QByteArray items = bytes.mid(2 + stream.size());
    // The tree loads, saves and loads again to the same tree and the same records.
    const std::vector<shell::ProjectTreeNode> roots = shell::LoadProjectNodes(stream);
    // Counts the records with the flat reader, independently of the tree builder, so a node lost
    // or doubled while nesting shows up.
    int records = 0;
    qsizetype position = 0;
    shell::ProjectNodeRecord record;
    while (shell::ReadProjectNode(stream, position, record))
        ++records;
    if (countNodes(roots) != records)
        return problem("the Project tree holds another number of nodes than the stream has records");
    // The second saving is compared with the first, not with the input, because the input may end
    // in bytes that form no whole record.
    const QByteArray saved = shell::SaveProjectNodes(roots, 0);
    if (shell::SaveProjectNodes(shell::LoadProjectNodes(saved), 0) != saved)
        return problem("a saved Project tree reads back different");
    // Packing: each node's new offset leads to the record its old one led to, or is -1.
    QByteArray packedStream = stream;
    // PackUserItemsOfStream rewrites the offsets inside packedStream and puts the new items file
    // into pack. The original stream and items stay untouched for the comparison below.
    QByteArray pack;
    // The stream's length came from a u16, so it is at most 65535 bytes and a refusal for size
    // cannot be right.
    if (!shell::PackUserItemsOfStream(packedStream, items, pack))
        return problem("a small stream was refused as too large to pack");
    // Offsets before and after are paired by position, so their counts must agree before the loop
    // may index both. The size of the loaded tree compares only the root nodes.
    const std::vector<qint32> before = itemOffsets(stream);
    const std::vector<qint32> after = itemOffsets(packedStream);
    if (before.size() != after.size() || shell::LoadProjectNodes(packedStream).size() != roots.size())
        return problem("packing changed the nodes of the stream");
    for (size_t i = 0; i < before.size(); ++i) {
        const auto old = shell::UserItemFile::decode(items, before[i]);
        const auto now = shell::UserItemFile::decode(pack, after[i]);
        // An offset that led to no whole record still leads to none (and reads as an empty text).
        if (old ? !now || now->text != old->text || now->databaseId != old->databaseId : now.has_value())
            return problem("a packed node leads to another user item");
    }
    // The same through the files: "Orvandale.pck" takes the place of "Orvandale.prv".
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    if (!writeFile(folder->filePath(QStringLiteral("Orvandale.prv")), items))
        return problem("the scratch file cannot be written");
    const shell::UserItemFile itemFile(folder->path());
    // The texts have to be read now, since packing replaces the file the old offsets point into.
    // The same itemFile object reads again afterwards, so it must follow the replaced file.
    QStringList texts;
    for (qint32 offset : before)
        texts << itemFile.readText(offset);
    // The same stream is given both as a section and as a registration. Both copies point into one
    // items file, so the packer must rewrite the offsets in both; missing one would leave offsets
    // into the file that is gone.
    shell::ProjectStreams streams{.section8 = stream, .section9 = {}, .registrations = {stream}};
    shell::UserItemPacker packer(folder->path());
    // The callback receives the packed streams and answers true without storing them, so only the
    // successful course is tested here.
    if (!packer.pack(streams, [](const shell::ProjectStreams&) { return true; }))
        return problem("user items cannot be packed");
    // The packed file must have been moved into place, not copied.
    if (QFile::exists(packer.packPath()))
        return problem("the packed file is left beside the user items");
    for (const QByteArray& packed : {streams.section8, streams.registrations.front()}) {
        const std::vector<qint32> offsets = itemOffsets(packed);
        // The i-th offset after packing is held against the i-th text read before it, since
        // packing keeps the nodes in order.
        for (size_t i = 0; i < offsets.size(); ++i)
            if (itemFile.readText(offsets[i]) != texts.at(qsizetype(i)))
                return problem("a packed user item reads back another text");
    }
    return {};
}

QString CheckSettings(const QByteArray& bytes)
{
    // The program's settings file, read and written through QSettings by the tips, the script
    // windows and the main window: what the program writes reads back, and the other settings
    // of the file stay.
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    const QString path = folder->filePath(QStringLiteral("Orvandale.ini"));
    if (!writeFile(path, bytes))
        return problem("the scratch file cannot be written");
    const kito::TTipsSettings tips = kito::ReadTipsSettings(path);
    QMap<QString, QVariant> others;
    {
        // The values are copied out and this QSettings is gone before the tips' settings are
        // written, so the later comparison uses a snapshot of the file as it was.
        const QSettings ini(path, QSettings::IniFormat);
        // Leaves out the keys of the Tips group, which the write below may change. Runs of slashes
        // are reduced to one and empty sections skipped, so an oddly written key such as
        // "//Tips/x" is still recognised by its first real part, "Tips".
        for (const QString& key : ini.allKeys())
            if (QString(key).replace(QRegularExpression(QStringLiteral("/+")), QStringLiteral("/"))
                     .section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty)
                 != QLatin1String("Tips"))
                others.insert(key, ini.value(key));
    }
    // Both values differ from what was read, so a write that does nothing is noticed:
    // showOnStartup is flipped, and lastTip becomes 7, or 8 if it was 7 already.
    const kito::TTipsSettings changed{.showOnStartup = !tips.showOnStartup, .lastTip = tips.lastTip == 7 ? 8 : 7};
    if (!kito::WriteTipsSettings(path, changed))
        return problem("the tips' settings cannot be written into a settings file that was read");
    const kito::TTipsSettings again = kito::ReadTipsSettings(path);
    if (again.showOnStartup != changed.showOnStartup || again.lastTip != changed.lastTip)
        return problem("the tips' settings read back different");
    const QSettings ini(path, QSettings::IniFormat);
    // A key that vanished gives an invalid QVariant, which differs from the value remembered for
    // it, so lost settings are found as well as altered ones.
    for (auto other = others.cbegin(); other != others.cend(); ++other)
        if (ini.value(other.key()) != other.value())
            return problem("writing the tips' settings changed another setting", other.key() + QLatin1Char('=') + other.value().toString(),
                           ini.value(other.key()).toString());
    return {};
}

QString CheckExternalTools(const QByteArray& bytes)
{
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    const QString path = folder->filePath(QStringLiteral("orvandale.tls"));
    if (!writeFile(path, bytes))
        return problem("the scratch file cannot be written");
    const kito::Result<QList<shell::TExternalToolInfo>> tools = shell::LoadExternalToolsFile(path);
    // There is no refusal for bad contents: whatever the bytes are, an existing file must load, if
    // only to an empty list.
    if (!tools)
        return problem("an external tools file that exists cannot be read");
    // Saved under another name, so that the second load can only see what SaveExternalToolsFile
    // wrote.
    const QString saved = folder->filePath(QStringLiteral("saved.tls"));
    if (!shell::SaveExternalToolsFile(saved, tools.value()))
        return problem("external tools that were read cannot be saved");
    const kito::Result<QList<shell::TExternalToolInfo>> again = shell::LoadExternalToolsFile(saved);
    // If the second load fails, its error message takes the place of the tools in the report.
    if (!again || again.value() != tools.value())
        return problem("saved external tools read back different", described(tools.value()),
                       again ? described(again.value()) : again.errorMessage());
    return {};
}

// The class is given the folder and finds templates.dat in it by itself, so the name written here
// has to match the one it uses.
QString CheckKeyTemplates(const QByteArray& bytes)
{
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    if (!writeFile(folder->filePath(QStringLiteral("templates.dat")), bytes))
        return problem("the scratch file cannot be written");
    sql::TjxKeyTemplates templates;
    const kito::Result<QString> loaded = templates.LoadFromFile(folder->path());
    // A refusal is a valid answer to bad bytes and ends the check, provided that it comes with a
    // message for the user.
    if (!loaded)
        return loaded.errorMessage().isEmpty() ? problem("a refused templates file says nothing") : QString();
    // The value of a successful load is a warning text. Damage and an empty warning must never go
    // together, nor a whole file and a warning, so the two flags have to differ; equal flags are
    // the finding.
    if (templates.damaged() == loaded.value().isEmpty())
        return problem("a damaged templates file was not reported (or a whole one was)");
    // Remembered before SaveToFile runs on the same object; the test for the copy aside needs the
    // state after loading.
    const bool damaged = templates.damaged();
    std::vector<sql::TjxKeyTemplate> read;
    for (int i = 0; i < templates.Count(); ++i) {
        read.push_back(templates.GetItem(i));
        // What the reader lets in must pass the same tests as a template added to the list;
        // otherwise the file could bring in entries the list itself refuses.
        if (!sql::TjxKeyTemplates::checkName(read.back().Name) || !sql::TjxKeyTemplates::checkText(read.back().Text))
            return problem("a template was read that the list refuses to hold");
    }
    if (!templates.SaveToFile(folder->path()))
        return problem("templates that were read cannot be saved");
    if (damaged && !hasDamagedCopy(folder->path(), QStringLiteral("templates.dat")))
        return problem("a damaged templates file was overwritten without a copy aside");
    sql::TjxKeyTemplates again;
    const kito::Result<QString> reloaded = again.LoadFromFile(folder->path());
    // After a save the file must be whole, so the second load has to succeed with no warning at
    // all.
    if (!reloaded || !reloaded.value().isEmpty() || again.Count() != int(read.size()))
        return problem("saved templates read back as damaged or with another count");
    for (int i = 0; i < again.Count(); ++i)
        if (!(again.GetItem(i) == read[size_t(i)]))
            return problem("a saved template reads back different");
    return {};
}

QString CheckSearchHistory(const QByteArray& bytes)
{
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    const QString path = folder->filePath(QStringLiteral("search.lst"));
    if (!writeFile(path, bytes))
        return problem("the scratch file cannot be written");
    const QStringList history = sql::LoadSearchHistory(path);
    if (history.size() > sql::SearchHistoryLimit)
        return problem("the search history read more texts than it keeps");
    // The entries are held to be single lines: an empty text or one with a line break is a
    // finding, whatever the bytes were.
    for (const QString& text : history)
        if (text.isEmpty() || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
            return problem("the search history read an empty text or one with a line break");
    if (!sql::SaveSearchHistory(path, history))
        return problem("a search history that was read cannot be saved");
    // The lists are compared with their order, so texts that come back rearranged are a finding
    // too.
    if (const QStringList again = sql::LoadSearchHistory(path); again != history)
        return problem("a saved search history reads back different", history.join(QLatin1Char('|')),
                       again.join(QLatin1Char('|')));
    return {};
}

QString CheckServerList(const QByteArray& bytes)
{
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    const QString path = folder->filePath(QStringLiteral("Servers.lst"));
    if (!writeFile(path, bytes))
        return problem("the scratch file cannot be written");
    shell::ServerList list(path);
    list.load();
    const QStringList names = list.names();
    if (names.size() > shell::ServerList::MaxNames)
        return problem("the server list read more names than it keeps");
    // A name of blanks only is caught by the second test, as trimming changes it.
    for (const QString& name : names)
        if (name.isEmpty() || name != name.trimmed())
            return problem("the server list read a blank or untrimmed name");
    // Adding a name that is there already writes the list unchanged.
    if (names.isEmpty())
        return {};
    // The list is written through add(), so an empty list, which has no name to add again, ends
    // the check before this.
    if (!list.add(names.front()))
        return problem("a server list that was read cannot be saved");
    shell::ServerList again(path);
    again.load();
    if (again.names() != names)
        return problem("a saved server list reads back different");
    return {};
}

QString CheckGrantTemplate(const QByteArray& bytes)
{
    // The bytes are decoded in memory first. Refused bytes end the check here if the refusal has a
    // message; only accepted ones go on to the file, where LoadFromFile must give the same items
    // as decode.
    const kito::Result<std::vector<editors::TGrantTemplate::Item>> items = editors::TGrantTemplate::decode(bytes);
    if (!items)
        return items.errorMessage().isEmpty() ? problem("a refused grant template says nothing") : QString();
    const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    const QString path = folder->filePath(QStringLiteral("grants.jxg"));
    if (!writeFile(path, bytes))
        return problem("the scratch file cannot be written");
    editors::TGrantTemplate grants;
    if (!grants.LoadFromFile(path) || grants.items() != items.value())
        return problem("a grant template file reads other items than its bytes");
    // Overwrites the input file, so the reload below reads what SaveToFile wrote.
    if (!grants.SaveToFile(path))
        return problem("a grant template that was read cannot be saved");
    editors::TGrantTemplate again;
    if (!again.LoadFromFile(path) || again.items() != items.value())
        return problem("a saved grant template reads back different");
    return {};
}

QString CheckAccessValues(const QByteArray& bytes)
{
    // The first byte picks the Jet column type, the rest are the value's bytes in the row, copied
    // to a block of their exact size so that reading past them is caught.
    if (bytes.isEmpty())
        return {};
    static const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 0x13};
    // The table has 15 entries, and the remainder picks one: a first byte of 20 gives index 5,
    // which is type 6, a Single. The cast to quint8 keeps bytes from 128 up from giving a negative
    // index.
    const int type = types[quint8(bytes.at(0)) % std::size(types)];
    const std::vector<char> raw(bytes.begin() + 1, bytes.end());
    const QVariant value = converter::JetValueOfBytes(type, QByteArrayView(raw.data(), qsizetype(raw.size())));
    const qsizetype size = qsizetype(raw.size());
    // True when the value is null exactly if the size is wrong. For a width of 4, three bytes must
    // give null and four bytes must give a value, so a rejected value of the right size is a
    // finding as well.
    auto fixed = [&](qsizetype width) { return value.isNull() == (size != width); };
    switch (type) {
    case 0x13:
        return fixed(8) ? QString() : problem("a Large Number of another size was read as a number");
    case 6:
        return fixed(4) ? QString() : problem("a Single of another size was read as a number");
    case 7:
        return fixed(8) ? QString() : problem("a Double of another size was read as a number");
    case 8: {
        // Has to come before the double is read below, which takes 8 bytes from the block whatever
        // its size.
        if (size != 8)
            return value.isNull() ? QString() : problem("a Date/Time of another size was read as a date");
        const double days = qFromLittleEndian<double>(raw.data());
        const QDateTime date = value.toDateTime();
        // The number counts days from 30 December 1899. Day -657434 is 1 January 100 and day
        // 2958465 is 31 December 9999. The limits lie one day further out and are exclusive, so
        // that times of day on those two dates, such as -657434.5, still count as in range. NaN
        // and the infinities are out of range.
        const bool inRange = std::isfinite(days) && days > -657435.0 && days < 2958466.0;
        if (!inRange)
            return value.isNull() ? QString() : problem("a Date/Time outside Access's dates was read as a date");
        if (!date.isValid() || date.date().year() < 100 || date.date().year() > 9999)
            return problem("a Date/Time of Access's dates was not read as one");
        return {};
    }
    case 9:
        return value.toByteArray() == QByteArray(raw.data(), size) ? QString()
                                                                   : problem("a Binary value was read with other bytes");
    // The other types have no rule to test here; the decoding above only has to get through their
    // bytes.
    default:
        return {};
    }
}

QString CheckOdbcConnection(const QByteArray& bytes)
{
    // A connection string as the dialog takes it apart and puts it together again.
    const QString text = QString::fromUtf8(bytes);
    const converter::OdbcConnectionFields fields = converter::ParseOdbcConnectionString(text);
    const QString built = converter::BuildOdbcConnectionString(fields);
    const converter::OdbcConnectionFields again = converter::ParseOdbcConnectionString(built);
    // The built string is not compared with the input, as the same parts can be written in more
    // than one way. What must hold is that building and parsing give the same parts back.
    if (!(again == fields))
        return problem("a connection string put together from its parts reads back other parts", described(fields),
                       described(again));
    // Equal parts must give the same string; a difference would mean that building depends on
    // something the comparison of the parts does not see.
    if (converter::BuildOdbcConnectionString(again) != built)
        return problem("a connection string put together twice differs");
    return {};
}

} // namespace fuzzchecks
