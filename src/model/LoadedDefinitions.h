#pragma once
// What an editor read of the definitions it writes whole, each read just before the editor
// read what it shows: its compile expects them unchanged, so that a change another connection
// committed meanwhile is neither lost nor written over without a word. After a commit the
// definitions the compile wrote are the ones loaded. Plain data; used on the UI thread.
#include "StoredDefinition.h"

#include <QHash>
#include <functional>

namespace model {

class CatalogueSession;
class TCompileSequence;

class LoadedDefinitions {
public:
    // Reads the definition now: call it before reading what the editor shows. Without a
    // session, or when the read fails, nothing is kept and the compile checks nothing.
    void note(CatalogueSession* session, const DefinitionKey& key);
    // Keeps what the editor read itself as the definition it shows (a generator's value).
    void keep(const DefinitionKey& key, const StoredDefinition& definition) { m_loaded.insert(key, definition); }
    void forget(const DefinitionKey& key) { m_loaded.remove(key); }
    void clear() { m_loaded.clear(); }
    bool holds(const DefinitionKey& key) const { return m_loaded.contains(key); }
    std::optional<StoredDefinition> loaded(const DefinitionKey& key) const;

    // The sequence runs only while the stored definition is the noted one; a definition never
    // noted (a new object) is not checked.
    void expect(TCompileSequence& sequence, const DefinitionKey& key);
    // The sequence writes a definition the editor did not read (a new object, a new name): what
    // it writes is kept after the commit.
    void track(TCompileSequence& sequence, const DefinitionKey& key);
    // After the sequence was committed: what it wrote is what the editor now holds.
    void takeWritten(const TCompileSequence& sequence);

    // Drops the editor's edits and reads its object again (the user chose to reload what
    // another connection stored); set by the editor.
    void setReload(std::function<void()> reload) { m_reload = std::move(reload); }
    void reload() const
    {
        if (m_reload)
            m_reload();
    }

private:
    QHash<DefinitionKey, StoredDefinition> m_loaded;
    std::function<void()> m_reload;
};

} // namespace model
