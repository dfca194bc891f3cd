/*
 * Maps each definition key to the definition last read or written, and passes these to a compile
 * sequence as expectations. After the commit, takeWritten brings the map up to date from the same
 * sequence.
 */
#include "LoadedDefinitions.h"

#include "TCompileSequence.h"

namespace model {

void LoadedDefinitions::note(CatalogueSession* session, const DefinitionKey& key)
{
    // Removed first, so that a failed read cannot leave an older definition to be expected.
    m_loaded.remove(key);
    if (!session)
        return;
    if (const std::optional<StoredDefinition> stored = ReadStoredDefinition(*session, key))
        m_loaded.insert(key, *stored);
}

std::optional<StoredDefinition> LoadedDefinitions::loaded(const DefinitionKey& key) const
{
    const auto found = m_loaded.constFind(key);
    if (found == m_loaded.constEnd())
        return std::nullopt;
    return *found;
}

void LoadedDefinitions::expect(TCompileSequence& sequence, const DefinitionKey& key)
{
    if (const std::optional<StoredDefinition> stored = loaded(key))
        sequence.ExpectDefinition(key, *stored, this);
}

void LoadedDefinitions::track(TCompileSequence& sequence, const DefinitionKey& key)
{
    sequence.TrackDefinition(key, this);
}

void LoadedDefinitions::takeWritten(const TCompileSequence& sequence)
{
    for (const DefinitionExpectation& expectation : sequence.expectations()) {
        // An expectation with nothing written, or whose written definition no longer exists, such
        // as a dropped object, loses its entry.
        if (expectation.written && expectation.written->exists)
            m_loaded.insert(expectation.key, *expectation.written);
        else
            m_loaded.remove(expectation.key);
    }
}

} // namespace model
