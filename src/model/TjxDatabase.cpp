#include "TjxDatabase.h"

#include "fb/FbError.h"
#include "fb/LoginRefusal.h"

#include "DatabaseWindow.h"
#include "PasswordStore.h"
#include "Quoting.h"
#include "TaggedField.h"
#include "kito/QuestionSubject.h"

#include <algorithm>

namespace model {

namespace {

using Field = TaggedField<RegistrationSettings>;
using K = FieldKind;
using R = RegistrationSettings;

constexpr quint16 PasswordTag = 26040;
constexpr quint16 RecentScriptTag = 26200;
constexpr quint16 SecondListTag = 26201;
constexpr quint16 ProjectStateTag = 26500;
constexpr quint16 ExplorerStateTag = 26510;
// Bytes of an explorer state beyond what one u16 count holds, in order; a reader that does
// not know the tag skips it by its count.
constexpr quint16 ExplorerStateMoreTag = 26511;
constexpr qsizetype ExplorerStatePiece = 0xFFFF;
constexpr quint16 ReopenListTag = 62001;
constexpr quint16 EventsRegisteredTag = 28062;
constexpr quint16 EventNamesTag = 28061;
constexpr quint16 ToDoItemsTag = 62250;
constexpr int MaxRecentScripts = 4;

// The scalar settings in write order. The password item (26040) follows 26030 and is always
// written empty: remembered passwords live in the password store.
const Field RegistrationFields[] = {
    {26005, K::Word, &R::id},
    {26010, K::String, &R::connectionString},
    {26015, K::String, &R::securityDatabasePath},
    {26020, K::String, &R::alias},
    {26030, K::String, &R::userName},
    {26050, K::String, &R::characterSet},
    {26060, K::String, &R::role},
    {26070, K::Word, &R::fontCharset},
    {26075, K::WordFlag, &R::capitalizeNames},
    {26071, K::WordFlag, &R::noServices},
    {26072, K::Boolean, &R::serverVersion6Features},
    {28063, K::Boolean, &R::quoteReservedWords},
    {26090, K::WordFlag, &R::showSystemDomains},
    {26080, K::WordFlag, &R::showSystemTables},
    {26100, K::WordFlag, &R::showSystemTriggers},
    {26101, K::Boolean, &R::editSystemTriggers},
    {26110, K::WordFlag, &R::showTableSubobjects},
    {26120, K::WordFlag, &R::systemTablesInPerformance},
    {26130, K::WordFlag, &R::trimCharFields},
    {26131, K::Boolean, &R::autoCommit},
    {26133, K::Boolean, &R::booleanFields},
    {26134, K::Boolean, &R::requiredFields},
    {26135, K::Boolean, &R::calculatedFieldsReadOnly},
    {26136, K::Boolean, &R::getDefaultValues},
    {26137, K::Boolean, &R::recordCountBeforehand},
    {26138, K::Boolean, &R::protectedEdit},
    {26139, K::Boolean, &R::useRepository},
    {26132, K::String, &R::metadataFolder},
    {26140, K::String, &R::grantTemplatesFolder},
    {26141, K::String, &R::exportFolder},
    {28000, K::WordFlag, &R::metadataLogOn},
    {28010, K::WordFlag, &R::sqlEditorLogOn},
    {28020, K::String, &R::metadataLogFile},
    {28030, K::String, &R::sqlEditorLogFile},
    {28040, K::String, &R::quickSaveFolder},
    {28050, K::Boolean, &R::quickSaveOn},
    {28060, K::Word, &R::quickSaveInterval},
    {26143, K::Integer, &R::storedNumber},
};

// The entry count of a composite item; a list that a u16 cannot count is refused.
quint16 entryCount(size_t size, const char* what)
{
    if (size > 0xFFFF)
        throw StreamError(std::string("a registration cannot store more than 65535 ") + what);
    return static_cast<quint16>(size);
}

void writeLists(const RegistrationSettings& s, TaggedStream& stream)
{
    for (const QString& script : s.recentScripts)
        stream.WriteStringItem(RecentScriptTag, script);
    for (const QString& entry : s.secondList)
        stream.WriteStringItem(SecondListTag, entry);
    // The Project subtree is kept within one count by its editor; a larger one is not written.
    if (!s.projectState.isEmpty() && s.projectState.size() <= ExplorerStatePiece) {
        stream.WriteWord(ProjectStateTag);
        stream.WriteStreamBytes(s.projectState);
    }
    for (qsizetype at = 0; at < s.explorerState.size(); at += ExplorerStatePiece) {
        stream.WriteWord(at == 0 ? ExplorerStateTag : ExplorerStateMoreTag);
        stream.WriteStreamBytes(s.explorerState.mid(at, ExplorerStatePiece));
    }
    stream.WriteWordItem(ReopenListTag, entryCount(s.reopenList.size(), "windows to reopen"));
    for (const ReopenEntry& entry : s.reopenList) {
        stream.WriteWord(static_cast<quint16>(entry.windowKind & 0x7F));
        stream.WriteStreamString(entry.objectName);
    }
    stream.WriteBooleanItem(EventsRegisteredTag, s.eventsRegistered);
    stream.WriteWordItem(EventNamesTag, entryCount(size_t(s.eventNames.size()), "event names"));
    for (const QString& name : s.eventNames)
        stream.WriteStreamString(name);
    stream.WriteWordItem(ToDoItemsTag, entryCount(s.toDoItems.items().size(), "to-do items"));
    for (const TjxToDoItem& item : s.toDoItems.items()) {
        stream.WriteStreamString(item.text);
        stream.WriteStreamString(item.objectName);
        stream.WriteStreamString(item.userName);
        stream.WriteStreamString(item.category);
        stream.WriteSmallInt(item.priority);
    }
}

} // namespace

void TjxDatabase::SaveToStream(TaggedStream& stream) const
{
    for (const Field& field : RegistrationFields) {
        WriteTaggedField(stream, m_settings, field);
        if (field.tag == 26030)
            stream.WriteStringItem(PasswordTag, QString());
    }
    writeLists(m_settings, stream);
    stream.WriteWord(0);
}

void TjxDatabase::LoadFromStream(TaggedStream& stream)
{
    m_passwordFromOldRecord = false;
    m_storeMayHoldPassword = true;
    for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
        switch (tag) {
        case PasswordTag: {
            const QString stored = stream.ReadStringValue();
            if (!stored.isEmpty()) {
                setPassword(stored);
                m_passwordFromOldRecord = true;
            }
            break;
        }
        case RecentScriptTag:
            m_settings.recentScripts.append(stream.ReadStringValue());
            break;
        case SecondListTag:
            m_settings.secondList.append(stream.ReadStringValue());
            break;
        case ProjectStateTag:
            m_settings.projectState = stream.ReadStreamBytes();
            break;
        case ExplorerStateTag:
            m_settings.explorerState = stream.ReadStreamBytes();
            break;
        case ExplorerStateMoreTag:
            m_settings.explorerState += stream.ReadStreamBytes();
            break;
        case ReopenListTag:
            readReopenList(stream);
            break;
        case EventNamesTag: {
            const quint16 count = stream.ReadCountValue(2);
            m_settings.eventNames.clear();
            for (int i = 0; i < count; ++i)
                m_settings.eventNames.append(stream.ReadStreamString());
            break;
        }
        case ToDoItemsTag:
            readToDoItems(stream);
            break;
        case EventsRegisteredTag:
            m_settings.eventsRegistered = stream.ReadBooleanValue();
            break;
        default:
            if (const Field* field = FindTaggedField<RegistrationSettings>(RegistrationFields, tag))
                ReadTaggedField(stream, m_settings, *field);
            else
                stream.SkipValue();
        }
    }
}

void TjxDatabase::readReopenList(TaggedStream& stream)
{
    m_settings.reopenList.clear();
    const quint16 count = stream.ReadCountValue(4); // a kind and a counted name
    for (int i = 0; i < count; ++i) {
        const int kind = stream.ReadWord();
        const QString name = stream.ReadStreamString();
        // A save writes a kind in seven bits: a wider one is damage, not a window to open.
        if (kind <= 0x7F)
            AddReopenEntry(name, kind);
    }
}

void TjxDatabase::readToDoItems(TaggedStream& stream)
{
    m_settings.toDoItems.Clear();
    const quint16 count = stream.ReadCountValue(10); // four counted texts and a priority
    for (int i = 0; i < count; ++i) {
        const QString text = stream.ReadStreamString();
        const QString objectName = stream.ReadStreamString();
        const QString userName = stream.ReadStreamString();
        const QString category = stream.ReadStreamString();
        const qint16 priority = stream.ReadSmallInt();
        m_settings.toDoItems.AddItem(text, objectName, priority, category, userName);
    }
}

void TjxDatabase::setPassword(const QString& password)
{
    m_password = password;
    m_passwordKnown = true;
    m_passwordChanged = true;
    m_passwordForSession = false;
    m_passwordAwaitsConnect = false;
}

void TjxDatabase::setPasswordOnceConnected(const QString& password)
{
    setPassword(password);
    m_passwordAwaitsConnect = true;
}

void TjxDatabase::setSessionLogin(const QString& userName, const QString& password)
{
    // A password that waited to be remembered is not: this one is for the session only.
    if (std::exchange(m_passwordAwaitsConnect, false))
        m_passwordChanged = false;
    m_sessionUserName = userName;
    m_password = password;
    m_passwordKnown = true;
    m_passwordForSession = true;
}

void TjxDatabase::setPasswordStore(PasswordStore* store, PasswordProblemHandler onProblem)
{
    m_passwordStore = store;
    m_onPasswordProblem = std::move(onProblem);
}

void TjxDatabase::reportPasswordProblem(const QString& message) const
{
    if (m_onPasswordProblem)
        m_onPasswordProblem(message);
    else
        qWarning("%s", qPrintable(message));
}

void TjxDatabase::fetchPassword(std::function<void()> done)
{
    if (m_passwordKnown || !m_passwordStore) {
        if (done)
            done();
        return;
    }
    if (done)
        m_afterPasswordRead.push_back(std::move(done));
    if (m_passwordReading)
        return;
    m_passwordReading = true;
    m_passwordStore->read(id(), m_storeContext.get(), [this](const PasswordStoreResult& result) {
        m_passwordReading = false;
        m_storeProblem = result.error;
        if (result.ok())
            m_storeMayHoldPassword = result.password.has_value();
        // A password set while the read was on its way is newer than the stored one.
        if (!m_passwordKnown && result.password) {
            m_password = *result.password;
            m_passwordKnown = true;
        }
        for (const auto& next : std::exchange(m_afterPasswordRead, {}))
            next();
    });
}

void TjxDatabase::flushPassword()
{
    if (!m_passwordChanged || !m_passwordStore || m_passwordAwaitsConnect)
        return;
    m_passwordChanged = false;
    const QString alias = m_settings.alias;
    const bool fromOldRecord = std::exchange(m_passwordFromOldRecord, false);
    // An empty password is stored by removing the entry: there is nothing to do, and nothing
    // to tell, when the store holds none.
    const bool removing = m_password.isEmpty();
    if (removing && !m_storeMayHoldPassword)
        return;
    // From the moment a password is handed over the store may hold it; a write that fails
    // leaves the store as it was.
    const bool heldBefore = std::exchange(m_storeMayHoldPassword, true);
    auto answered = [this, alias, fromOldRecord, removing, heldBefore](const PasswordStoreResult& result) {
        m_storeProblem = result.error;
        if (result.ok()) {
            m_storeMayHoldPassword = !removing;
            return;
        }
        if (!removing)
            m_storeMayHoldPassword = heldBefore;
        if (removing)
            reportPasswordProblem(QStringLiteral("The password of \"%1\" could not be removed from the keyring: %2.")
                                      .arg(alias, result.error));
        else if (fromOldRecord)
            reportPasswordProblem(QStringLiteral("The password of \"%1\" was stored in clear in the settings file and "
                                                 "could not be moved to the keyring: %2. It is kept for this "
                                                 "session only and will be asked for at the next connection after a "
                                                 "restart.")
                                      .arg(alias, result.error));
        else
            reportPasswordProblem(QStringLiteral("The password of \"%1\" could not be stored in the keyring: %2. "
                                                 "It is kept for this session only and will be asked for at the next "
                                                 "connection after a restart.")
                                      .arg(alias, result.error));
    };
    if (removing)
        m_passwordStore->remove(id(), m_storeContext.get(), answered);
    else
        m_passwordStore->write(id(), m_password, m_storeContext.get(), answered);
}

void TjxDatabase::forgetPassword(QObject* context)
{
    m_passwordChanged = false;
    if (!m_passwordStore || !std::exchange(m_storeMayHoldPassword, false))
        return;
    // The database is going away: the answer goes to the caller's context, not to this object.
    m_passwordStore->remove(id(), context, [alias = m_settings.alias, report = m_onPasswordProblem](
                                               const PasswordStoreResult& result) {
        if (!result.ok() && report)
            report(QStringLiteral("The password of \"%1\" could not be removed from the keyring: %2.")
                       .arg(alias, result.error));
    });
}

void TjxDatabase::AddRecentScript(const QString& fileName)
{
    QStringList& scripts = m_settings.recentScripts;
    scripts.prepend(fileName);
    while (scripts.size() > MaxRecentScripts)
        scripts.removeLast();
}

QString TjxDatabase::GetRecentScript(int index) const
{
    return m_settings.recentScripts.value(index);
}

void TjxDatabase::AddReopenEntry(const QString& objectName, int windowKind)
{
    if (objectName.isEmpty())
        return;
    const auto& list = m_settings.reopenList;
    const bool listed = std::any_of(list.begin(), list.end(), [&](const ReopenEntry& entry) {
        return entry.objectName == objectName;
    });
    if (!listed)
        m_settings.reopenList.push_back({objectName, windowKind});
}

void TjxDatabase::ReopenWindows(const std::function<void(const QString&, int)>& open)
{
    // The list is taken first: an opened window may add itself again when it closes.
    const std::vector<ReopenEntry> entries = std::exchange(m_settings.reopenList, {});
    for (const ReopenEntry& entry : entries)
        open(entry.objectName, entry.windowKind);
}

void TjxDatabase::AddWindow(DatabaseWindow* window)
{
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
}

void TjxDatabase::RemoveWindow(DatabaseWindow* window)
{
    std::erase(m_windows, window);
    windowLeft(window);
}

void TjxDatabase::windowLeft(DatabaseWindow* window)
{
    if (window == m_waitedWindow)
        m_waitedWindow = nullptr;
    // Closed because its work ended, not by the user after a failure: what waited goes on.
    // Otherwise what waited ends, as after a refusal.
    endWaitsFor(window, window->closesWhenWorkEnds());
}

void TjxDatabase::endWaitsFor(DatabaseWindow* window, bool resumed)
{
    std::vector<std::function<void()>> calls;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (it->window != window) {
            ++it;
            continue;
        }
        std::function<void()>& call = resumed ? it->resume : it->kept;
        if (call)
            calls.push_back(std::move(call));
        it = m_waiters.erase(it);
    }
    // In the order the commands started waiting.
    for (std::function<void()>& call : calls)
        QMetaObject::invokeMethod(m_storeContext.get(), std::move(call), Qt::QueuedConnection);
}

TjxDatabase::Waiter* TjxDatabase::waiterOfThisRound()
{
    if (!m_waitedWindow)
        return nullptr;
    for (Waiter& waiter : m_waiters)
        if (waiter.round == m_closingRound && waiter.window == m_waitedWindow)
            return &waiter;
    m_waiters.push_back({m_waitedWindow, m_closingRound, {}, {}});
    return &m_waiters.back();
}

void TjxDatabase::WhenWaitedWindowCloses(std::function<void()> resume)
{
    if (Waiter* waiter = waiterOfThisRound())
        waiter->resume = std::move(resume);
}

void TjxDatabase::WhenWaitedWindowStays(std::function<void()> kept)
{
    if (Waiter* waiter = waiterOfThisRound())
        waiter->kept = std::move(kept);
}

void TjxDatabase::tellWaitersRefused()
{
    // Not connected, the database has nothing to keep: they wait on for their windows.
    if (!IsConnected())
        return;
    std::vector<std::function<void()>> calls;
    for (Waiter& waiter : m_waiters)
        if (waiter.kept)
            calls.push_back(std::move(waiter.kept));
    m_waiters.clear();
    for (std::function<void()>& call : calls)
        QMetaObject::invokeMethod(m_storeContext.get(), std::move(call), Qt::QueuedConnection);
}

void TjxDatabase::WaitedWindowStays(DatabaseWindow* window)
{
    if (!window)
        return;
    const bool waited = window == m_waitedWindow
                        || std::any_of(m_waiters.begin(), m_waiters.end(),
                                       [window](const Waiter& waiter) { return waiter.window == window; });
    if (!waited)
        return;
    if (window == m_waitedWindow)
        m_waitedWindow = nullptr;
    // The round ends as after a refusal: the answers the other windows keep are not used.
    m_refusedClose = true;
    ForgetWindowAnswers();
    endWaitsFor(window, false);
}

void TjxDatabase::MoveWindowToFront(DatabaseWindow* window)
{
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found != m_windows.end())
        std::rotate(m_windows.begin(), found, found + 1);
}

// Works on a copy: closing a window removes it from the list, and may close others too. A
// window is only asked while it is still listed, so a closed one is never touched again.
bool TjxDatabase::closeWindowsFromEnd(const std::function<bool(DatabaseWindow*)>& select)
{
    const std::vector<DatabaseWindow*> snapshot = m_windows;
    bool allClosed = true;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (std::find(m_windows.begin(), m_windows.end(), *it) == m_windows.end())
            continue;
        if (select(*it) && !(*it)->requestClose())
            allClosed = false;
    }
    return allClosed;
}

bool TjxDatabase::CloseAllWindows()
{
    closeWindowsFromEnd([](DatabaseWindow*) { return true; });
    return m_windows.empty();
}

bool TjxDatabase::CloseWindowsOfKind(int windowKind)
{
    return closeWindowsFromEnd([windowKind](DatabaseWindow* w) { return w->windowKind() == windowKind; });
}

void TjxDatabase::AddHolder(DatabaseWindow* window)
{
    if (std::find(m_holders.begin(), m_holders.end(), window) == m_holders.end())
        m_holders.push_back(window);
}

void TjxDatabase::RemoveHolder(DatabaseWindow* window)
{
    std::erase(m_holders, window);
    windowLeft(window);
}

std::vector<DatabaseWindow*> TjxDatabase::windowsAndHolders() const
{
    std::vector<DatabaseWindow*> windows = m_windows;
    for (DatabaseWindow* holder : m_holders)
        if (std::find(windows.begin(), windows.end(), holder) == windows.end())
            windows.push_back(holder);
    return windows;
}

bool TjxDatabase::stillListed(const DatabaseWindow* window) const
{
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end()
           || std::find(m_holders.begin(), m_holders.end(), window) != m_holders.end();
}

bool TjxDatabase::AskWindowsFirst()
{
    const WorkHold hold(*this);
    // On copies: a question runs the event loop, and a window may close meanwhile.
    for (DatabaseWindow* window : windowsAndHolders()) {
        if (!stillListed(window))
            continue;
        // The window asked about comes to the front when its question opens.
        const kito::QuestionSubject subject([this, window] {
            if (stillListed(window))
                window->bringToFront();
        });
        if (!window->answerCloseFirst()) {
            ForgetWindowAnswers();
            m_refusedClose = true;
            tellWaitersRefused();
            return false;
        }
    }
    return true;
}

void TjxDatabase::ForgetWindowAnswers()
{
    const std::vector<DatabaseWindow*> windows = m_windows;
    for (DatabaseWindow* window : windows)
        window->forgetCloseAnswer();
    const std::vector<DatabaseWindow*> holders = m_holders;
    for (DatabaseWindow* window : holders)
        window->forgetCloseAnswer();
}

void TjxDatabase::startClosingRound(bool noteWindowsToReopen)
{
    m_refusedClose = false;
    m_waitedWindow = nullptr;
    // The commands already waiting keep waiting: this round's waiter is a new one.
    ++m_closingRound;
    // A round after the windows went (the disconnect after the quit closed them) keeps the list
    // the first step made.
    if (noteWindowsToReopen && IsConnected() && !m_windows.empty()) {
        m_settings.reopenList.clear();
        for (DatabaseWindow* window : m_windows)
            AddReopenEntry(window->windowObjectName(), window->windowKind() & 0x7F);
    }
}

void TjxDatabase::HoldWork(bool held)
{
    if (held ? m_workHolds++ > 0 : (m_workHolds == 0 || --m_workHolds > 0))
        return;
    // On copies: a window that lets its work go may tell its end, and a box runs the event loop.
    for (DatabaseWindow* window : windowsAndHolders()) {
        if (stillListed(window))
            window->holdWorkForQuestion(held);
    }
}

bool TjxDatabase::CloseWindowsForDisconnect()
{
    // Nothing runs on under the round's questions.
    const WorkHold hold(*this);
    startClosingRound(true);
    // Every answer first: nothing is committed for a window when another one cancels.
    if (!AskWindowsFirst())
        return false;
    return closeWindowsOneByOne(true);
}

bool TjxDatabase::CloseUnansweredWindows()
{
    startClosingRound(true);
    return closeWindowsOneByOne(false);
}

bool TjxDatabase::CloseAnsweredWindows()
{
    startClosingRound(false);
    return closeWindowsOneByOne(true);
}

bool TjxDatabase::closeWindowsOneByOne(bool answeredToo)
{
    const WorkHold hold(*this);
    const auto listed = [](const std::vector<DatabaseWindow*>& list, DatabaseWindow* window) {
        return std::find(list.begin(), list.end(), window) != list.end();
    };
    // Each window is asked once: closing one may close or open others, so the round goes on from
    // what is still listed, skipping what was already asked. The windows that keep an answer
    // come last: they act on it only when every other window has closed.
    std::vector<DatabaseWindow*> asked;
    const auto nextWindow = [&](bool answered) -> DatabaseWindow* {
        for (const std::vector<DatabaseWindow*>* list : {&m_windows, &m_holders}) {
            for (DatabaseWindow* window : *list) {
                if (!listed(asked, window) && window->keepsCloseAnswer() == answered)
                    return window;
            }
        }
        return nullptr;
    };
    for (;;) {
        DatabaseWindow* next = nextWindow(false);
        if (!next && answeredToo)
            next = nextWindow(true);
        if (!next)
            return true;
        asked.push_back(next);
        bool closed = false;
        try {
            // The window asked about comes to the front when its question opens; once closed
            // (it may still tell what its work left) it is not shown again.
            const kito::QuestionSubject subject([this, next] {
                if (stillListed(next))
                    next->bringToFront();
            });
            closed = next->requestClose();
        } catch (const std::exception& error) {
            qWarning("Closing a window failed: %s", error.what());
        }
        if (closed) {
            // A closed window that did not take itself off the lists.
            std::erase(m_windows, next);
            std::erase(m_holders, next);
            continue;
        }
        if (next->closesWhenWorkEnds()) {
            m_waitedWindow = next;
            return false;
        }
        // The window's own answer was No or Cancel: it stays, and so does the database. The
        // answers the others keep are not used.
        m_refusedClose = true;
        ForgetWindowAnswers();
        tellWaitersRefused();
        return false;
    }
}

void TjxDatabase::ActivateWindowOfKind(int windowKind)
{
    for (DatabaseWindow* window : m_windows) {
        if (window->windowKind() == windowKind && !window->isActiveWindow()) {
            window->bringToFront();
            return;
        }
    }
}

void TjxDatabase::SetQuickSaveInterval(int minutes)
{
    m_settings.quickSaveInterval = minutes;
    m_quickSaveMinutes = 0;
}

void TjxDatabase::QuickSaveTick()
{
    if (!m_settings.quickSaveOn)
        return;
    if (++m_quickSaveMinutes >= m_settings.quickSaveInterval) {
        m_quickSaveMinutes = 0;
        QuickSaveWindows();
    }
}

void TjxDatabase::QuickSaveWindows()
{
    const std::vector<DatabaseWindow*> snapshot = m_windows;
    for (DatabaseWindow* window : snapshot)
        window->quickSave();
}

} // namespace model

namespace model {

ConnectionSettings TjxDatabase::connectionSettings() const
{
    ConnectionSettings values;
    values.connectionString = m_settings.connectionString;
    values.securityDatabasePath = m_settings.securityDatabasePath;
    values.alias = m_settings.alias;
    values.userName = m_sessionUserName.isEmpty() ? m_settings.userName : m_sessionUserName;
    values.password = m_password;
    values.role = m_settings.role;
    values.characterSet = m_settings.characterSet;
    values.sqlDialect = m_connection->SQLDialect();
    values.capitalizeNames = m_settings.capitalizeNames;
    values.noServices = m_settings.noServices;
    values.eventsRegistered = m_settings.eventsRegistered;
    values.eventNames = m_settings.eventNames;
    return values;
}

void TjxDatabase::Connect(const QStringList& metadataTransactionParameters)
{
    ConnectionSettings values = connectionSettings();
    values.metadataTransactionParameters = metadataTransactionParameters;
    m_connection->setSettings(values);
    try {
        m_connection->Connect();
    } catch (const fb::FbError& error) {
        // A refused password is not sent again: the next connect asks for the login anew, and
        // one that waited to be remembered is dropped unstored.
        if (fb::IsLoginRefused(error)) {
            m_password.clear();
            if (std::exchange(m_passwordAwaitsConnect, false))
                m_passwordChanged = false;
        }
        throw;
    }
    if (std::exchange(m_passwordAwaitsConnect, false))
        flushPassword();
}

QSet<QString> TjxDatabase::reservedWords() const
{
    return m_reservedWords ? *m_reservedWords : KeywordList();
}

IdentifierOptions TjxDatabase::identifierOptions() const
{
    IdentifierOptions options;
    options.dialect = m_connection->SQLDialect();
    if (m_settings.quoteReservedWords)
        options.reservedWords = reservedWords();
    return options;
}

} // namespace model
