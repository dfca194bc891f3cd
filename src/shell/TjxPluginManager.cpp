/*
 * Registers native libraries as plug-ins, runs them and stores their list. A registration comes
 * from what a library reports about itself or from a saved record. The manager's list owns it;
 * tree items merely point at it, so a node has to go before or together with its registration.
 * Indexes shift when an entry is erased, so code that must find a registration again after running
 * a plug-in uses its key. LoadFromBytes rebuilds the state in the order SaveToBytes wrote it: the
 * tree first, then the registrations no node holds.
 */
#include "TjxPluginManager.h"

#include "kito/FileReplacement.h"
#include "kito/SafeSaveFile.h"
#include "PluginHostServices.h"

#include "kito/DamagedCopy.h"
#include "kito/KitoError.h"

#include <QDataStream>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>

namespace shell {

namespace {

// The longest text accepted when reading, 1,048,576 bytes; it bounds what a damaged length can
// make readText allocate.
constexpr quint32 MaxTextBytes = 1u << 20;

// The exports a library must have to be a plug-in, resolved from a loaded library.
struct RequiredExports {
    TjxGetPluginInfoProc info = nullptr;
    TjxPluginExecuteProc execute = nullptr;
    TjxPluginOptionsExecuteProc options = nullptr;
    // One missing export is enough to refuse the library. The image and page-control exports are
    // optional and are resolved elsewhere.
    bool complete() const { return info && execute && options; }
};

RequiredExports resolveRequired(QLibrary& library)
{
    // The casts are unchecked: a library that exports these names with other signatures still
    // passes as complete.
    return {reinterpret_cast<TjxGetPluginInfoProc>(library.resolve(ORV_PLUGIN_GET_INFO_NAME)),
            reinterpret_cast<TjxPluginExecuteProc>(library.resolve(ORV_PLUGIN_EXECUTE_NAME)),
            reinterpret_cast<TjxPluginOptionsExecuteProc>(library.resolve(ORV_PLUGIN_OPTIONS_EXECUTE_NAME))};
}

PluginLoadCheck& loadCheck()
{
    // Starts empty, and openLibrary then skips the check.
    static PluginLoadCheck check;
    return check;
}

// A library that the load check refuses is not loaded at all; `problem` says why a library did
// not open.
std::unique_ptr<QLibrary> openLibrary(const QString& fileName, QString* problem = nullptr)
{
    // Asked before loading, because loading a library already runs its start-up code. An empty
    // answer means accepted; other text is the reason for refusal.
    if (loadCheck()) {
        if (const QString refused = loadCheck()(fileName); !refused.isEmpty()) {
            if (problem)
                *problem = refused;
            return nullptr;
        }
    }
    auto library = std::make_unique<QLibrary>(fileName);
    // A plug-in's symbols stay its own, and its code is bound at once so a broken library
    // fails here rather than in the middle of a run.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        if (problem)
            *problem = library->errorString();
        return nullptr;
    }
    return library;
}

QString textOf(const char* text)
{
    // Makes a copy, so the result stays valid after the library that owns the characters is
    // unloaded. Null gives an empty string.
    return text ? QString::fromUtf8(text) : QString();
}

// Runs a call into a plug-in; nothing it throws (a C++ plug-in may) reaches the host's caller.
template <typename Call>
void callPlugin(const QString& name, Call call)
{
    // The caller continues after a failure as after a normal return and is not told of it, so
    // results the call should fill need their defaults beforehand.
    try {
        call();
    } catch (const std::exception& error) {
        qWarning().noquote() << "The plug-in" << name << "failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << "The plug-in" << name << "failed with an unknown error";
    }
}

// A context for one call: the object name's UTF-8 copy lives as long as the context.
struct CallContext {
    // The context's ObjectName points into the buffer of `name`, so `name` must not change while
    // the context is in use. A plug-in that needs the text after the call has to copy it.
    CallContext(void* window, int databaseId, PluginRegistration& registration, const QString& objectName)
        : name(objectName.toUtf8())
    {
        context.DatabaseId = databaseId;
        context.ObjectName = name.constData();
        context.Window = window;
        context.Registration = registration.record();
    }
    QByteArray name;
    TjxPluginContext context{};
};

void writeText(QDataStream& stream, const QString& text)
{
    // The length counts UTF-8 bytes, not characters. In the little-endian stream "abc" becomes 03
    // 00 00 00 61 62 63, seven bytes.
    const QByteArray bytes = text.toUtf8();
    stream << quint32(bytes.size());
    stream.writeRawData(bytes.constData(), int(bytes.size()));
}

// Never trusts a count beyond the end of the data.
QString readText(QDataStream& stream, quint32 size)
{
    QIODevice* device = stream.device();
    // Checked before the buffer is allocated: a length of 500 with 20 bytes left fails here
    // without reading. Setting the status lets callers find the failure after a whole record.
    if (size > MaxTextBytes || (device && qint64(size) > device->bytesAvailable())) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return {};
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size && stream.readRawData(bytes.data(), int(size)) != int(size)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return {};
    }
    return QString::fromUtf8(bytes);
}

QString readText(QDataStream& stream)
{
    quint32 size = 0;
    stream >> size;
    // After a failed read the size means nothing, so the text is left empty and the stream keeps
    // its error status.
    return stream.status() == QDataStream::Ok ? readText(stream, size) : QString();
}

bool readFlag(QDataStream& stream)
{
    quint8 value = 0;
    stream >> value;
    return value != 0;
}

} // namespace

// The record has no tags, version or total length, so a reader depends on exactly this order and
// these widths. A field added, moved or widened here needs the same change in ReadPluginRecord,
// and lists saved earlier would then be misread.
void WritePluginRecord(QDataStream& stream, const PluginRegistration& r)
{
    writeText(stream, r.FileName);
    writeText(stream, r.Name);
    writeText(stream, r.Description);
    stream << quint8(r.CommonTool) << quint16(r.EditorKinds);
    writeText(stream, r.MenuCaption);
    stream << quint16(r.MenuShortCut);
    writeText(stream, r.OptionsCaption);
    stream << quint16(r.OptionsShortCut) << quint16(r.PluginKind);
    // Enabled stands between HasOptions and ToolbarButton.
    stream << quint8(r.HasOptions) << quint8(r.Enabled) << quint8(r.ToolbarButton) << quint8(r.UnloadAfterRun)
           << quint8(r.Removed);
}

// Reads the fields in the order WritePluginRecord writes them. Errors are not reported here: a
// stream status stays set once a read fails, so callers check it once afterwards and discard the
// record if it is not Ok.
void ReadPluginRecord(QDataStream& stream, PluginRegistration& r)
{
    r.FileName = readText(stream);
    r.Name = readText(stream);
    r.Description = readText(stream);
    r.CommonTool = readFlag(stream);
    stream >> r.EditorKinds;
    r.MenuCaption = readText(stream);
    stream >> r.MenuShortCut;
    r.OptionsCaption = readText(stream);
    stream >> r.OptionsShortCut >> r.PluginKind;
    r.HasOptions = readFlag(stream);
    r.Enabled = readFlag(stream);
    r.ToolbarButton = readFlag(stream);
    r.UnloadAfterRun = readFlag(stream);
    r.Removed = readFlag(stream);
    // Applied here as in RegisterPlugin, so stored and newly registered plug-ins follow the same
    // kind rules.
    r.applyKindRules();
}

TjxPluginManager::TjxPluginManager() : m_environment(HostPluginEnvironment(nullptr))
{
    // The handlers capture this manager's address, so the manager must stay where it was
    // constructed.
    m_tree.OnFree = [this](kito::TkitoMemoryTree&, kito::TkitoMemoryNode* node) { freeTreeItem(node); };
    m_tree.OnSave = [this](kito::TkitoMemoryTree&, kito::TkitoMemoryNode* node, QDataStream& stream) {
        saveTreeItem(node, stream);
    };
    m_tree.OnLoad = [this](kito::TkitoMemoryTree&, kito::TkitoMemoryNode* node, QDataStream& stream) {
        loadTreeItem(node, stream);
    };
}

TjxPluginManager::~TjxPluginManager()
{
    // Done while the members still exist, because freeing a tree node calls back into
    // freeTreeItem.
    DeleteAll();
}

int TjxPluginManager::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        // Case does not count: "Export" finds "EXPORT". The first match wins, including one marked
        // as removed.
        if (GetRegistration(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TjxPluginManager::IndexOfKey(quint64 key) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetRegistration(i).key == key)
            return i;
    }
    return -1;
}

int TjxPluginManager::IndexOf(const PluginRegistration* registration) const
{
    for (int i = 0; i < Count(); ++i) {
        // Compares addresses, not contents, so a null pointer or one to a registration already
        // erased gives -1 without being followed.
        if (&GetRegistration(i) == registration)
            return i;
    }
    return -1;
}

int TjxPluginManager::IndexOfFile(const QString& fileName) const
{
    // The same file under any name: the folder as the system resolves it, a link, a hard link.
    for (int i = 0; i < Count(); ++i) {
        if (kito::NamesOneFile(GetRegistration(i).FileName, fileName))
            return i;
    }
    return -1;
}

PluginRegistration* TjxPluginManager::FindByKey(quint64 key) const
{
    // The pointer is good until that registration is erased; the key can be kept longer, as it
    // simply stops being found.
    const int index = IndexOfKey(key);
    return index < 0 ? nullptr : &GetRegistration(index);
}

std::unique_ptr<PluginRegistration> TjxPluginManager::newRegistration()
{
    auto registration = std::make_unique<PluginRegistration>();
    // Keys rise for the life of the manager and are not reused, even when the new registration is
    // thrown away. They are not saved, so a reloaded list gets new ones.
    registration->key = m_nextKey++;
    return registration;
}

void TjxPluginManager::readImage(PluginRegistration& registration, QLibrary& library)
{
    // Set first, so that a missing export, a failing call or a refused size leaves the
    // registration without an image.
    registration.ImageIndex = -1;
    const auto image = reinterpret_cast<TjxPluginImageProc>(library.resolve(ORV_PLUGIN_IMAGE_NAME));
    if (!image)
        return;
    QByteArray png;
    callPlugin(registration.Name, [&] {
        size_t size = 0;
        const unsigned char* bytes = image(&size);
        // The bytes belong to the library and are copied before it is unloaded. Empty images and
        // those of 64 MiB or more are ignored.
        if (bytes && size > 0 && size < (64u << 20))
            png = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
    });
    if (png.isEmpty())
        return;
    // The index is the image's place in the list: with two images stored, the third gets 2.
    // Removing a single entry from m_images would shift the indexes of later ones.
    m_images << png;
    registration.ImageIndex = int(m_images.size() - 1);
}

PluginRegisterResult TjxPluginManager::RegisterPlugin(const QString& fileName, bool uniqueName)
{
    if (!QFileInfo(fileName).isFile())
        return PluginRegisterResult::FileMissing;
    std::unique_ptr<QLibrary> library = openLibrary(fileName);
    if (!library)
        return PluginRegisterResult::LoadFailed;
    const RequiredExports exports = resolveRequired(*library);
    if (!exports.complete()) {
        library->unload();
        return PluginRegisterResult::NotPlugin;
    }
    std::unique_ptr<PluginRegistration> r = newRegistration();
    // The rest starts as zero or null. These three start as 1, so a plug-in that leaves them alone
    // is a common tool with a toolbar button that is unloaded after a run.
    TjxPluginInfo info{};
    info.CommonTool = 1;
    info.ToolbarButton = 1;
    info.UnloadAfterRun = 1;
    callPlugin(QFileInfo(fileName).fileName(), [&] { exports.info(&info); });
    r->FileName = fileName;
    // The texts in `info` are pointers supplied by the library, so they are converted while it is
    // still loaded.
    r->Name = textOf(info.Name);
    r->Description = textOf(info.Description);
    r->MenuCaption = textOf(info.MenuCaption);
    r->OptionsCaption = textOf(info.OptionsCaption);
    r->CommonTool = info.CommonTool != 0;
    r->EditorKinds = info.EditorKinds;
    r->MenuShortCut = info.MenuShortCut;
    r->OptionsShortCut = info.OptionsShortCut;
    r->PluginKind = info.PluginKind;
    r->HasOptions = info.HasOptions != 0;
    r->ToolbarButton = info.ToolbarButton != 0;
    r->UnloadAfterRun = info.UnloadAfterRun != 0;
    r->applyKindRules();
    r->Enabled = true;
    r->Removed = false;
    readImage(*r, *library);
    // Registering keeps no library open; LoadPluginLibrary opens it again when the plug-in is
    // first needed.
    library->unload();
    // The same plug-in from another file (a copy) would stand twice in the lists.
    if (const int same = IndexOfName(r->Name); uniqueName && same >= 0 && !GetRegistration(same).Removed)
        return PluginRegisterResult::AlreadyRegistered;
    // Appended last, which RegisterInstalledPlugins relies on to find the new entry at Count() -
    // 1.
    m_registrations.push_back(std::move(r));
    return PluginRegisterResult::Registered;
}

bool TjxPluginManager::ValidatePlugin(int index, QString* problem)
{
    PluginRegistration& r = GetRegistration(index);
    std::unique_ptr<QLibrary> library = openLibrary(r.FileName, problem);
    if (!library)
        return false;
    // The entries are looked up but not called. A valid library also has its image read again,
    // since neither the image nor its index is part of the saved record.
    const bool valid = resolveRequired(*library).complete();
    if (valid)
        readImage(r, *library);
    else if (problem)
        *problem = QStringLiteral("the library has no plug-in entries");
    library->unload();
    return valid;
}

bool TjxPluginManager::LoadPluginLibrary(int index)
{
    PluginRegistration& r = GetRegistration(index);
    // An open library is kept as it is, so calling this before each use costs nothing and leaves
    // the entry pointers unchanged.
    if (r.isLoaded())
        return true;
    std::unique_ptr<QLibrary> library = openLibrary(r.FileName);
    if (!library)
        return false;
    const RequiredExports exports = resolveRequired(*library);
    if (!exports.complete()) {
        library->unload();
        return false;
    }
    // Nothing is stored in the registration until the required exports are known to be there, so a
    // failure leaves it unloaded. The three page entries may be null, and CallPageEntry tests for
    // that.
    r.OptionsEntry = exports.options;
    r.ExecuteEntry = exports.execute;
    r.CreateControlsEntry = reinterpret_cast<TjxPluginControlsProc>(library->resolve(ORV_PLUGIN_CREATE_CONTROLS_NAME));
    r.RefreshControlsEntry = reinterpret_cast<TjxPluginControlsProc>(library->resolve(ORV_PLUGIN_REFRESH_CONTROLS_NAME));
    r.DestroyControlsEntry = reinterpret_cast<TjxPluginControlsProc>(library->resolve(ORV_PLUGIN_DESTROY_CONTROLS_NAME));
    r.library = std::move(library);
    return true;
}

void TjxPluginManager::UnloadPluginLibrary(int index)
{
    PluginRegistration& r = GetRegistration(index);
    // A page still open may run code from the library, so unloading is refused while TabSheets
    // holds one.
    if (!r.isLoaded() || !r.TabSheets.isEmpty())
        return;
    // These point into the library's code and would dangle once it is unloaded.
    r.OptionsEntry = nullptr;
    r.ExecuteEntry = nullptr;
    r.CreateControlsEntry = r.RefreshControlsEntry = r.DestroyControlsEntry = nullptr;
    r.library->unload();
    r.library.reset();
}

bool TjxPluginManager::ExecutePlugin(void* window, int databaseId, int index, const QString& objectName)
{
    if (index < 0 || index >= Count())
        return false;
    PluginRegistration& r = GetRegistration(index);
    const quint64 key = r.key;
    // A library that was already open is left open. If a plug-in's window starts the same plug-in
    // again, the inner run sees it loaded and does not unload it under the outer one.
    const bool wasLoaded = r.isLoaded();
    if (!wasLoaded && !LoadPluginLibrary(index))
        return false;
    {
        CallContext call(window, databaseId, r, objectName);
        const TjxPluginExecuteProc entry = r.ExecuteEntry;
        const TjxPluginEnvironment environment = m_environment;
        callPlugin(r.Name, [&] { entry(&call.context, environment); });
    }
    // The plug-in's own window may have let the user change the list meanwhile.
    const int now = IndexOfKey(key);
    // The index passed in may now mean another plug-in or none, so the unloading goes by the one
    // found through the key.
    if (!wasLoaded && now >= 0 && GetRegistration(now).UnloadAfterRun)
        UnloadPluginLibrary(now);
    // True means the plug-in was called, not that it succeeded: callPlugin has logged and
    // swallowed what it threw.
    return true;
}

bool TjxPluginManager::ExecuteOptions(int index)
{
    // Unlike ExecutePlugin, this leaves the library loaded. A later run then finds it open and
    // leaves it open too.
    if (index < 0 || index >= Count() || !LoadPluginLibrary(index))
        return false;
    PluginRegistration& r = GetRegistration(index);
    const TjxPluginOptionsExecuteProc entry = r.OptionsEntry;
    const TjxPluginEnvironment environment = m_environment;
    callPlugin(r.Name, [&] { entry(environment); });
    return true;
}

bool TjxPluginManager::CallPageEntry(int index, PluginPageCall call, void* window, int databaseId,
                                     const QString& objectName, void* page)
{
    if (index < 0 || index >= Count())
        return false;
    PluginRegistration& r = GetRegistration(index);
    // Listed before the library is loaded and called, so a nested run cannot unload it while the
    // page is being made. A page already listed is not added twice.
    if (call == PluginPageCall::Create && !r.TabSheets.contains(page))
        r.TabSheets << page;
    const bool bound = LoadPluginLibrary(index);
    TjxPluginControlsProc entry = nullptr;
    if (bound) {
        entry = call == PluginPageCall::Create    ? r.CreateControlsEntry
                : call == PluginPageCall::Refresh ? r.RefreshControlsEntry
                                                  : r.DestroyControlsEntry;
    }
    // A library that did not load and one without this entry are treated alike: no call is made
    // and the result is false.
    if (entry) {
        CallContext context(window, databaseId, r, objectName);
        const TjxPluginEnvironment environment = m_environment;
        callPlugin(r.Name, [&] { entry(&context.context, environment, page); });
    }
    // Forgotten after the call, so the library stays in place while it destroys the page, and also
    // when there was no entry to call, so a dead page does not block unloading.
    if (call == PluginPageCall::Destroy)
        r.TabSheets.removeAll(page);
    return entry != nullptr;
}

void TjxPluginManager::removeAt(int index)
{
    // Unloading is refused while pages are open, yet the entry is erased regardless. QLibrary's
    // destructor does not unload, so the code then stays in memory.
    UnloadPluginLibrary(index);
    m_registrations.erase(m_registrations.begin() + index);
}

void TjxPluginManager::DeletePlugin(int index)
{
    if (index < 0 || index >= Count())
        return;
    PluginRegistration& r = GetRegistration(index);
    // Tab pages and plug-ins that stay loaded are merely marked, so their registration and library
    // survive for the rest of the run. The mark is saved, and LoadFromBytes drops the entry next
    // time.
    if (r.isTabPage() || !r.UnloadAfterRun) {
        r.Removed = true;
        return;
    }
    // The node goes first, as its item points at the registration. Outside loading, freeTreeItem
    // leaves the registration list alone, so `index` still fits afterwards.
    if (kito::TkitoMemoryNode* node = FindTreeNode(&r))
        m_tree.DeleteNode(node);
    removeAt(index);
}

void TjxPluginManager::DeleteRegistration(PluginRegistration* registration)
{
    // An unknown registration gives -1, which DeletePlugin ignores.
    DeletePlugin(IndexOf(registration));
}

void TjxPluginManager::DeleteAll()
{
    // The tree is cleared before the registrations its items point at.
    m_tree.Clear();
    // From the end backwards, so erasing one entry does not shift those still to come.
    for (int i = Count() - 1; i >= 0; --i)
        removeAt(i);
    m_images.clear();
}

TjxPluginTreeItem* TjxPluginManager::Item(const kito::TkitoMemoryNode* node)
{
    return node ? static_cast<TjxPluginTreeItem*>(node->Data) : nullptr;
}

kito::TkitoMemoryNode* TjxPluginManager::AddTreeItem(kito::TkitoMemoryNode* parent, const TjxPluginTreeItem& item)
{
    // The node gets its own copy of the item, which freeTreeItem later deletes; the registration
    // in it is shared, not copied.
    return m_tree.AddNode(parent, new TjxPluginTreeItem(item));
}

int TjxPluginManager::RegisterInstalledPlugins(const QString& folder)
{
    const QDir dir(folder);
    int registered = 0;
    for (const QString& file : dir.entryList({QStringLiteral("*.vxl")}, QDir::Files, QDir::Name)) {
        const QString path = dir.absoluteFilePath(file);
        // Files already listed are skipped before their library is opened, so calling this again
        // for the same folder adds no second entry for them.
        if (IndexOfFile(path) >= 0 || RegisterPlugin(path) != PluginRegisterResult::Registered)
            continue;
        ++registered;
        PluginRegistration& r = GetRegistration(Count() - 1);
        // A plug-in stored after the tree gets no node; SaveToBytes writes it from the
        // registration list instead.
        if (!r.storedAfterTree())
            AddTreeItem(nullptr, {false, r.Name, &r});
    }
    return registered;
}

kito::TkitoMemoryNode* TjxPluginManager::FindTreeNode(const PluginRegistration* registration) const
{
    // A depth-first search with its own stack instead of recursion, so a deep tree cannot exhaust
    // the call stack.
    std::vector<kito::TkitoMemoryNode*> pending{m_tree.Root()};
    while (!pending.empty()) {
        kito::TkitoMemoryNode* node = pending.back();
        pending.pop_back();
        const TjxPluginTreeItem* item = Item(node);
        if (item && !item->IsFolder && item->Registration == registration)
            return node;
        // Pushed in reverse, so the first child is taken off first and nodes are visited in tree
        // order.
        for (int i = node->ChildCount() - 1; i >= 0; --i)
            pending.push_back(node->Child(i));
    }
    return nullptr;
}

void TjxPluginManager::freeTreeItem(kito::TkitoMemoryNode* node)
{
    // Takes the item back from the node, so it is deleted at the end of this function; the cleared
    // pointer keeps the node from referring to it.
    std::unique_ptr<TjxPluginTreeItem> item(Item(node));
    node->Data = nullptr;
    // A node dropped while the file is read takes its registration with it.
    if (m_loading && item && item->Registration) {
        // The pointer is looked up rather than followed, so a registration no longer in the list
        // is passed over.
        const int index = IndexOf(item->Registration);
        if (index >= 0)
            removeAt(index);
    }
}

void TjxPluginManager::saveTreeItem(kito::TkitoMemoryNode* node, QDataStream& stream)
{
    const TjxPluginTreeItem* item = Item(node);
    const QByteArray caption = item ? item->Caption.toUtf8() : QByteArray();
    // A node without an item or a registration is written as a folder, because the reader expects
    // a plug-in record after a zero flag.
    const bool folder = !item || item->IsFolder || !item->Registration;
    stream << quint32(caption.size()) << quint8(folder);
    stream.writeRawData(caption.constData(), int(caption.size()));
    if (!folder)
        WritePluginRecord(stream, *item->Registration);
}

void TjxPluginManager::loadTreeItem(kito::TkitoMemoryNode* node, QDataStream& stream)
{
    quint32 size = 0;
    quint8 folder = 0;
    // Size and flag stand together before the caption's bytes, unlike other texts, so the overload
    // of readText that is given the size is used.
    stream >> size >> folder;
    const QString caption = readText(stream, size);
    if (stream.status() != QDataStream::Ok)
        return;
    auto item = std::make_unique<TjxPluginTreeItem>();
    item->IsFolder = folder != 0;
    item->Caption = caption;
    if (!item->IsFolder) {
        std::unique_ptr<PluginRegistration> r = newRegistration();
        ReadPluginRecord(stream, *r);
        // A record cut short is discarded before it reaches the list, and the node is left without
        // an item.
        if (stream.status() != QDataStream::Ok)
            return;
        // The item takes the plain pointer before ownership moves to the list. Moving the
        // unique_ptr does not move the registration, so the address stays valid.
        item->Registration = r.get();
        m_registrations.push_back(std::move(r));
    }
    node->Data = item.release();
}

void TjxPluginManager::dropNodes(const std::vector<kito::TkitoMemoryNode*>& nodes)
{
    // A node below another one of the list goes with that one: deleted again on its own, it
    // would be freed twice. Which nodes those are is settled before anything is deleted.
    std::vector<kito::TkitoMemoryNode*> tops;
    for (kito::TkitoMemoryNode* node : nodes) {
        bool below = !node || std::find(tops.begin(), tops.end(), node) != tops.end();
        // Climbs from the node to the root looking for a listed ancestor. With A and its child B
        // both listed, B is skipped whatever the order, and tops holds just A.
        for (const kito::TkitoMemoryNode* above = node ? node->Parent() : nullptr; above && !below;
             above = above->Parent())
            below = std::find(nodes.begin(), nodes.end(), above) != nodes.end();
        if (!below)
            tops.push_back(node);
    }
    // Makes freeTreeItem erase the registrations of the deleted nodes, which it does not do
    // otherwise.
    m_loading = true;
    for (kito::TkitoMemoryNode* node : tops)
        m_tree.DeleteNode(node);
    m_loading = false;
}

QByteArray TjxPluginManager::SaveToBytes()
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // LoadFromBytes sets the same byte order; QDataStream's default is big-endian, so leaving it
    // out on one side would garble the numbers.
    stream.setByteOrder(QDataStream::LittleEndian);
    m_tree.SaveToStream(stream);
    // A registration that a node of the tree holds is written there, with its node, whatever
    // its kind: written after the tree as well, it would be read back as a second plug-in.
    for (const auto& r : m_registrations) {
        if (r->storedAfterTree() && !FindTreeNode(r.get()))
            WritePluginRecord(stream, *r);
    }
    return bytes;
}

QString TjxPluginManager::LoadFromBytes(const QByteArray& bytes)
{
    // Loading replaces the list rather than adding to it, even when the bytes turn out to be
    // damaged.
    DeleteAll();
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::LittleEndian);
    QString warning;
    m_loading = true;
    try {
        m_tree.LoadFromStream(stream);
    } catch (const kito::Error& error) {
        // What was read before the error is kept. The warning also skips the records after the
        // tree, since the stream no longer stands at their start.
        warning = error.message();
    }
    m_loading = false;
    // Plug-in nodes of removed plug-ins go with their registrations.
    std::vector<kito::TkitoMemoryNode*> removed;
    // Nodes are collected first and dropped afterwards, because dropping them erases entries from
    // the list this loop walks.
    for (const auto& r : m_registrations) {
        if (r->Removed)
            removed.push_back(FindTreeNode(r.get()));
    }
    dropNodes(removed);
    // There is no count of these records, so they are read until the data ends. Those marked as
    // removed are read to move past them and then discarded.
    while (warning.isEmpty() && !stream.atEnd()) {
        std::unique_ptr<PluginRegistration> r = newRegistration();
        ReadPluginRecord(stream, *r);
        if (stream.status() != QDataStream::Ok) {
            warning = QStringLiteral("A plug-in record is cut short");
            break;
        }
        if (!r->Removed)
            m_registrations.push_back(std::move(r));
    }
    m_loadProblems.clear();
    for (int i = 0; i < Count(); ++i) {
        PluginRegistration& r = GetRegistration(i);
        QString problem;
        // Overrides the saved Enabled value: a plug-in whose file works again is switched back on,
        // and one that fails stays listed with its problem noted.
        r.Enabled = ValidatePlugin(i, &problem);
        if (!r.Enabled)
            m_loadProblems << QStringLiteral("The plug-in \"%1\" (%2) cannot be loaded: %3. It stays in the list, switched off.")
                                  .arg(r.Name, r.FileName, problem);
    }
    return warning;
}

kito::Result<> TjxPluginManager::SavePlugins(const QString& fileName)
{
    kito::SafeSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return kito::Error(QStringLiteral("The plug-in list \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = SaveToBytes();
    // A short write and a failed commit are both reported as errors; success needs the full byte
    // count and the commit.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return kito::Error(QStringLiteral("The plug-in list \"%1\" cannot be written: %2").arg(fileName, file.errorString()));
    return {};
}

QString TjxPluginManager::LoadPlugins(const QString& fileName)
{
    QFile file(fileName);
    // A missing file is no error and leaves the current list as it is, whereas a file that exists
    // but cannot be opened empties it.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        DeleteAll();
        return QStringLiteral("The plug-in list \"%1\" cannot be read: %2").arg(fileName, file.errorString());
    }
    const QString damage = LoadFromBytes(file.readAll());
    if (damage.isEmpty())
        return {};
    QString warning = QStringLiteral("The plug-in list \"%1\" is damaged (%2); the plug-ins read before the damage are kept.")
                          .arg(fileName, damage);
    // The damaged file is copied because the next save would overwrite it with just the plug-ins
    // that could be read.
    const QString copy = kito::DamagedCopyPath(fileName);
    if (const auto copied = kito::WriteDamagedCopy(fileName, copy); copied)
        warning += QStringLiteral(" The damaged file was copied to \"%1\".").arg(copy);
    else
        warning += QLatin1Char(' ') + copied.errorMessage();
    return warning;
}

void setPluginLoadCheck(PluginLoadCheck check)
{
    // Applies to libraries opened from now on; those already loaded are not checked again.
    loadCheck() = std::move(check);
}

QString CheckPluginLibrary(const QString& fileName)
{
    // A path the loader cannot find would be named by the last of the names it tried instead
    // ("lib" before the name, other suffixes).
    if (fileName.contains(QLatin1Char('/')) && !QFileInfo::exists(fileName))
        return QStringLiteral("File not found: %1").arg(fileName);
    QString problem;
    std::unique_ptr<QLibrary> library = openLibrary(fileName, &problem);
    if (!library)
        return problem;
    // An empty answer means the library can serve as a plug-in. Its exports are looked up but not
    // called, and nothing is registered.
    const bool plugin = resolveRequired(*library).complete();
    library->unload();
    return plugin ? QString() : QStringLiteral("the library has no plug-in entries");
}

TjxPluginManager& PluginManager()
{
    // Built on first use and destroyed at program exit, when its destructor unloads the libraries
    // without open pages.
    static TjxPluginManager manager;
    return manager;
}

} // namespace shell
