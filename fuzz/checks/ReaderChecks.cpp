/*
 * Feeds arbitrary bytes to the readers of the program's main data file and its sections, of window
 * states, message files and the memory tree, and looks for broken rules in what they make of them.
 * Most checks follow one path: read, save, read again and compare, with an upper limit on how much
 * data may come out of the input. Each returns an empty text when the rules hold and a description
 * when one does not. CheckDataFile reuses the helpers of the options and registrations checks for
 * its sections. The process-wide scratch folder is shared by PrepareEnvironment and the two checks
 * that need a real file.
 */
#include "ReaderChecks.h"

#include "kito/KitoError.h"
#include "kito/TkitoMemoryTree.h"
#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TaggedStream.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ChildWindowState.h"
#include "shell/DataFile.h"
#include "shell/ExplorerLayout.h"
#include "shell/ExplorerStateCodec.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/MainLayout.h"
#include "shell/MessageFile.h"
#include "shell/WindowStateFile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

namespace fuzzchecks {

namespace {

QString problem(const char* what)
{
    return QString::fromLatin1(what);
}

// A private folder for the checks that read real files; it lives as long as the process.
const QString& scratchFolder()
{
    // Created at the first call and removed when the statics are destroyed at exit. The path is a
    // static of its own so that a reference to it can be returned.
    static const std::unique_ptr<QTemporaryDir> folder = MakeScratchFolder();
    static const QString path = folder->path();
    return path;
}

// Replaces the whole file. The checks that write to a fixed name in the shared folder need this:
// after an input of 100 bytes, one of 10 must not leave 90 old bytes behind it.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The registrations as the program keeps them: loaded, saved and loaded again must agree.
QString roundTripRegistrations(const QByteArray& section)
{
    // Declared before the lists that are given its address, so it outlives them. Both lists use
    // the same store, so what the first puts there is within reach of the second.
    model::MemoryPasswordStore passwords;
    model::TjxRegisteredDatabases read;
    read.setPasswordStore(&passwords);
    const bool whole = read.LoadFromBytes(section);
    // A load that is not whole must leave a warning, and a whole one must leave none; equal
    // answers are right, different ones are the finding.
    if (whole != read.warning().isEmpty())
        return problem("a damaged registration section was not reported (or a whole one was)");
    std::set<quint16> ids;
    for (int i = 0; i < read.Count(); ++i) {
        // insert reports false for an id that is already in the set, so the first duplicate ends
        // the check.
        if (!ids.insert(read.Get(i).id()).second)
            return problem("two registrations share an id after loading");
        // The explorer state of each registration goes through its own reader as well.
        shell::ReadExplorerStateRecords(read.Get(i).settings().explorerState);
    }
    QByteArray saved;
    try {
        saved = read.SaveToBytes();
    } catch (const model::StreamError&) {
        return problem("registrations that were read cannot be saved");
    }
    // A record read from few bytes saves with every setting, but never with entries the
    // section did not hold.
    if (saved.size() > 2 * section.size() + 1024 * qsizetype(read.Count()))
        return problem("reading registrations made up far more data than the section held");
    model::TjxRegisteredDatabases again;
    again.setPasswordStore(&passwords);
    if (!again.LoadFromBytes(saved))
        return problem("saved registrations read back as damaged");
    if (again.Count() != read.Count())
        return problem("saved registrations read back with another count");
    // Registrations are paired by position, so a changed order shows up as different settings.
    for (int i = 0; i < read.Count(); ++i) {
        if (!(again.Get(i).settings() == read.Get(i).settings()))
            return problem("a saved registration reads back different");
    }
    return {};
}

QString loadOptions(model::Options& options, const QByteArray& section)
{
    // A StreamError is an accepted answer to damaged bytes, and the caller goes on with the
    // options as they then are. Other exceptions are not caught here and reach the caller.
    try {
        model::LoadOptions(options, section);
    } catch (const model::StreamError&) {
    }
    return {};
}

} // namespace

std::unique_ptr<QTemporaryDir> MakeScratchFolder()
{
    // The parent folder is chosen once for the process. /dev/shm is kept in memory on Linux, which
    // spares the disk the many small files; where it is missing or not writable, the system's
    // temporary folder is used. QTemporaryDir replaces the X's with a unique ending and deletes
    // the folder when the returned object goes.
    static const QString parent = [] {
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        return memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    }();
    return std::make_unique<QTemporaryDir>(parent + QStringLiteral("/orv-fuzz-XXXXXX"));
}

void PrepareEnvironment()
{
    qputenv("ORVANDALE_HOME", scratchFolder().toUtf8());
    // Drops every Qt message, so warnings about bad input do not fill the output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (!QCoreApplication::instance()) {
        // The platform has to be set before the application object is built, since the constructor
        // picks the plug-in. "offscreen" needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
}

QString CheckOptions(const QByteArray& bytes)
{
    model::Options options;
    loadOptions(options, bytes);
    QByteArray saved;
    try {
        saved = model::SaveOptions(options);
    } catch (const model::StreamError&) {
        return problem("options that were read cannot be saved");
    }
    // The limit is 16 times the input plus 4096 bytes, so even an empty input may save as 65536
    // bytes: the defaults are written as well.
    if (saved.size() > 16 * (bytes.size() + 4096))
        return problem("reading options made up far more data than the section held");
    model::Options again;
    try {
        model::LoadOptions(again, saved);
    } catch (const model::StreamError&) {
        return problem("saved options read back as damaged");
    }
    // Histories are appended to the defaults' (empty) ones, so a second round gives the same bytes.
    if (model::SaveOptions(again) != saved)
        return problem("saved options read back different");
    return {};
}

QString CheckRegistrations(const QByteArray& bytes)
{
    return roundTripRegistrations(bytes);
}

QString CheckLayouts(const QByteArray& bytes)
{
    // The first byte chooses the reader by its remainder: 0 for the main layout, 1 for the
    // explorer layout, 2 for a child window's state. A byte of 5 gives 2.
    if (bytes.isEmpty())
        return {};
    const QByteArray section = bytes.mid(1);
    switch (quint8(bytes.at(0)) % 3) {
    case 0: {
        shell::MainLayout layout;
        try {
            layout.LoadLayout(section);
        } catch (const model::StreamError&) {
            return {};
        }
        shell::MainLayout again;
        // Outside the try block on purpose of the rule: bytes may be refused when first read, but
        // a StreamError over a layout just saved must not pass as a refusal.
        again.LoadLayout(layout.SaveLayout());
        if (!(again == layout))
            return problem("a saved main layout reads back different");
        return {};
    }
    case 1: {
        shell::ExplorerLayout layout;
        try {
            shell::LoadExplorerLayout(layout, section);
        } catch (const model::StreamError&) {
            return {};
        }
        shell::ExplorerLayout again;
        shell::LoadExplorerLayout(again, shell::SaveExplorerLayout(layout));
        again.defaultPlacement = layout.defaultPlacement; // only a stored position clears it
        if (!(again == layout))
            return problem("a saved explorer layout reads back different");
        return {};
    }
    default: {
        // A child window's state: placement, toolbar layout and the window's own items.
        shell::LoadPlacement(section, shell::WindowPlacement{}, false);
        const QStringList toolbar = shell::LoadToolbarLayout(section);
        int items = 0;
        shell::ForEachOwnItem(section, [&items](quint16, const QByteArray&) { ++items; });
        // Counts on at least 4 bytes for each item, so a section of 9 bytes may give two items at
        // most.
        if (items > section.size() / 4)
            return problem("a window state gave more items than it has bytes for");
        if (toolbar.size() > section.size())
            return problem("a toolbar layout gave more lines than it has bytes");
        return {};
    }
    }
}

QString CheckExplorerState(const QByteArray& bytes)
{
    const std::vector<shell::ExplorerStateRecord> records = shell::ReadExplorerStateRecords(bytes);
    // Counts on at least 8 bytes for each record: 20 bytes can hold two at most. A larger count
    // would mean records made up by the reader.
    if (qsizetype(records.size()) * 8 > bytes.size())
        return problem("more explorer state records than the bytes can hold");
    QByteArray rewritten;
    for (const shell::ExplorerStateRecord& record : records)
        shell::AppendExplorerStateRecord(rewritten, record);
    const std::vector<shell::ExplorerStateRecord> again = shell::ReadExplorerStateRecords(rewritten);
    if (again.size() != records.size())
        return problem("rewritten explorer state records read back with another count");
    for (size_t i = 0; i < records.size(); ++i) {
        const shell::ExplorerStateRecord& expected = records[i];
        if (again[i].level != expected.level || again[i].expanded != expected.expanded
            || again[i].selected != expected.selected || again[i].image != expected.image
            || again[i].itemOffset != expected.itemOffset || again[i].caption != expected.caption)
            return problem("a rewritten explorer state record reads back different");
    }
    // Restored into a small tree: a database with its groups and a few objects.
    model::TjxDatabase database;
    // The model gets the address of database, which is declared before it and so outlives it.
    shell::ExplorerTreeModel model;
    model.AddDatabaseNode(&database);
    for (int type = 0; type < 9; ++type)
        model.AddGroupNode(&database, type);
    // Adds table nodes under the captions of the level 2 records, so that restoring the state can
    // meet nodes of the same name instead of finding only empty groups.
    for (const shell::ExplorerStateRecord& record : records) {
        if (record.level == 2 && model.GetGroupNode(&database, 1))
            model.AddObjectNode(record.caption, model::ObjectKind::Table, &database);
    }
    int selected = 0;
    // The first callback does nothing and the second counts the nodes reported as selected. Many
    // records may carry the selected flag, but at most one node may come out of it.
    model.RestoreExplorerState(
        &database, bytes, [](shell::ExplorerNode&) {}, [&selected](shell::ExplorerNode&) { ++selected; });
    if (selected > 1)
        return problem("an explorer state selected more than one node");
    return {};
}

QString CheckDataFile(const QByteArray& bytes)
{
    shell::DataFile file;
    const bool whole = file.parse(bytes);
    if (whole != file.warning().isEmpty())
        return problem("a damaged data file was not reported (or a whole one was)");
    // Every section through its own reader, as the start-up does.
    model::Options options;
    // The sections are read even if the file was not whole, because whatever parse kept is still
    // handed to the section readers.
    loadOptions(options, file.section(shell::DataFile::Options));
    shell::MainLayout layout;
    try {
        layout.LoadLayout(file.section(shell::DataFile::Layout));
    } catch (const model::StreamError&) {
    }
    shell::ExplorerLayout explorer;
    try {
        shell::LoadExplorerLayout(explorer, file.section(shell::DataFile::ExplorerState));
    } catch (const model::StreamError&) {
    }
    // A finding from the registrations is passed on as it is.
    if (const QString registrations = roundTripRegistrations(file.section(shell::DataFile::Registrations));
        !registrations.isEmpty())
        return registrations;
    // Written back, the file reads as whole and holds the same sections.
    shell::DataFile again;
    if (!again.parse(file.serialize()))
        return problem("a saved data file reads back as damaged");
    // The section values run from 0 to the number of ids less one, which lets the index be cast
    // straight to a section.
    for (int i = 0; i < int(shell::DataFile::SectionIds.size()); ++i) {
        const auto section = shell::DataFile::Section(i);
        if (again.section(section) != file.section(section))
            return problem("a saved data file section reads back different");
    }
    return {};
}

QString CheckWindowStateFile(const QByteArray& bytes)
{
    const QString path = scratchFolder() + QStringLiteral("/Orvandale.fms");
    if (!writeFile(path, bytes))
        return problem("the scratch file cannot be written");
    shell::WindowStateFile file;
    // Opening must succeed for any contents; damage is no reason to refuse the file.
    if (!file.open(path))
        return problem("a window-state file cannot be opened");
    // Lookups without a database and for database 3, with and without a name. The answers are
    // ignored, as arbitrary bytes may hold such a state or not.
    for (quint8 kind : {0, 1, 18}) {
        file.LoadWindowState(std::nullopt, kind, QStringLiteral("T"));
        file.LoadWindowState(quint16(3), kind, QString());
    }
    if (!file.StoreWindowState(quint16(3), 1, QStringLiteral("T"), "state"))
        return problem("a state cannot be stored");
    if (file.LoadWindowState(quint16(3), 1, QStringLiteral("T")) != std::optional<QByteArray>("state"))
        return problem("a stored state does not read back");
    // The predicate is true for odd ids, and 3 % 2 is 1, so the state stored above for database 3
    // must survive compaction.
    if (!file.CompactWindowStateFile([](quint16 id) { return id % 2 == 1; }))
        return problem("the file cannot be compacted");
    if (file.LoadWindowState(quint16(3), 1, QStringLiteral("T")) != std::optional<QByteArray>("state"))
        return problem("a stored state is lost by compaction");
    file.close();
    return {};
}

QString CheckMessageFile(const QByteArray& bytes)
{
    const QString path = scratchFolder() + QStringLiteral("/Orvandale.lng");
    if (!writeFile(path, bytes))
        return problem("the scratch file cannot be written");
    shell::MessageFile file;
    // The result of opening is not tested: the lookups below must give a usable text whether or
    // not the file was accepted.
    file.open(path);
    const QString fallback = QStringLiteral("built-in");
    const int count = file.messageCount();
    // Besides some ordinary numbers, these are the edges of the range: -1, the last message, and
    // the first two numbers past it. With no messages, count - 1 is -1 again.
    for (int number : {-1, 0, 1, 5, 101, 300, count - 1, count, count + 1, 65535}) {
        const QString text = file.GetMessageText(number, fallback);
        if (text.trimmed().isEmpty())
            return problem("a lookup answered a blank text");
        // A message cannot have more characters than the file has bytes. The fallback is exempt,
        // since its 8 characters may well exceed a tiny file.
        if (text.size() > bytes.size() && text != fallback)
            return problem("a lookup answered more text than the file holds");
    }
    file.GetMessageFileCharset();
    return {};
}

QString CheckMemoryTree(const QByteArray& bytes)
{
    // Payload: a u16 length and that many bytes, as a plug-in folder name might be kept.
    kito::TkitoMemoryTree tree;
    int freed = 0;
    tree.OnLoad = [](kito::TkitoMemoryTree&, kito::TkitoMemoryNode* node, QDataStream& stream) {
        quint16 length = 0;
        stream >> length;
        // The payload is attached to the node before its bytes are read, so OnFree can release it
        // even if the read falls short.
        auto* payload = new QByteArray(length, Qt::Uninitialized);
        node->Data = payload;
        if (stream.readRawData(payload->data(), length) != length)
            stream.setStatus(QDataStream::ReadPastEnd);
    };
    tree.OnSave = [](kito::TkitoMemoryTree&, kito::TkitoMemoryNode* node, QDataStream& stream) {
        const auto* payload = static_cast<const QByteArray*>(node->Data);
        // The size came from a u16 in OnLoad, so the cast loses nothing and the same bytes are
        // written back.
        stream << quint16(payload->size());
        stream.writeRawData(payload->constData(), int(payload->size()));
    };
    tree.OnFree = [&freed](kito::TkitoMemoryTree&, kito::TkitoMemoryNode* node) {
        delete static_cast<QByteArray*>(node->Data);
        ++freed;
    };
    QDataStream stream(bytes);
    bool whole = true;
    try {
        tree.LoadFromStream(stream);
    } catch (const kito::KitoError&) {
        whole = false;
    }
    // Nodes that were dropped because the data ended inside them are freed already.
    freed = 0;
    const int count = tree.Count();
    if (whole) {
        // A tree read whole writes back exactly the bytes it was read from.
        QByteArray saved;
        QDataStream out(&saved, QIODevice::WriteOnly);
        tree.SaveToStream(out);
        // Bytes after the tree are allowed, so the comparison stops where reading stopped. If a
        // tree takes 40 of 50 bytes, it must save as exactly those 40.
        if (saved != bytes.left(saved.size()) || saved.size() != stream.device()->pos())
            return problem("a tree read whole writes back other bytes");
    }
    // Runs for a partly read tree too: the nodes that were kept must each be freed once, no more
    // and no less, and none may remain.
    tree.Clear();
    if (freed != count || tree.Count() != 0)
        return problem("clearing the tree did not free every node once");
    return {};
}

const std::vector<Check>& AllChecks()
{
    // Built at the first call and kept for the whole process, so references to its entries stay
    // valid. Each name stands for one function and has to be unique.
    static const std::vector<Check> checks{
        {"datafile", CheckDataFile},         {"options", CheckOptions},
        {"registrations", CheckRegistrations}, {"layouts", CheckLayouts},
        {"explorerstate", CheckExplorerState}, {"windowstatefile", CheckWindowStateFile},
        {"messagefile", CheckMessageFile},   {"memorytree", CheckMemoryTree},
        {"rtf", CheckRtf},                   {"textimport", CheckTextImport},
        {"dbase", CheckDbase},               {"select", CheckSelect},
        {"script", CheckScript},             {"psql", CheckPsql},
        {"servermessages", CheckServerMessages}, {"reporttemplate", CheckReportTemplate},
        {"blobimage", CheckBlobImage},       {"savedqueries", CheckSavedQueries},
        {"projectitems", CheckProjectItems}, {"settings", CheckSettings},
        {"externaltools", CheckExternalTools}, {"keytemplates", CheckKeyTemplates},
        {"searchhistory", CheckSearchHistory}, {"serverlist", CheckServerList},
        {"granttemplate", CheckGrantTemplate}, {"access", CheckAccessValues},
        {"odbc", CheckOdbcConnection},
        {"infobuffer", CheckInfoBuffer},     {"serviceanswers", CheckServiceAnswers},
        {"scriptcompare", CheckScriptCompare}, {"textdetection", CheckTextDetection},
        {"languagearchive", CheckLanguageArchive}, {"generatorlist", CheckGeneratorList},
        {"pluginlist", CheckPluginList},     {"accessfile", CheckAccessFile},
    };
    return checks;
}

} // namespace fuzzchecks
