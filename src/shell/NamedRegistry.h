#pragma once
// A registry of providers by name, in the order they registered, for the features that later
// layers add at start-up (export formats, tools, plug-in kinds). Same rules as the command
// registry: UI thread only; `find` is the non-asserting query for enabling and listing, `get`
// the lookup of a provider that must be there (a debug build asserts when it is missing).
// A provider is a struct with a `name`, a `caption` and its factory.
#include <QString>
#include <QStringList>
#include <vector>

namespace shell {

template <typename Provider>
class NamedRegistry {
public:
    // Registers (or replaces in place) the provider of that name; a nameless one is refused.
    void add(Provider provider)
    {
        if (provider.name.isEmpty())
            return;
        if (Provider* existing = findMutable(provider.name))
            *existing = std::move(provider);
        else
            m_providers.push_back(std::move(provider));
    }
    void remove(const QString& name)
    {
        std::erase_if(m_providers, [&name](const Provider& provider) { return provider.name == name; });
    }
    void clear() { m_providers.clear(); }

    const Provider* find(const QString& name) const
    {
        for (const Provider& provider : m_providers) {
            if (provider.name == name)
                return &provider;
        }
        return nullptr;
    }
    const Provider& get(const QString& name) const
    {
        static const Provider missing{};
        const Provider* found = find(name);
        Q_ASSERT_X(found, "NamedRegistry::get", qPrintable(name));
        return found ? *found : missing;
    }
    const std::vector<Provider>& all() const { return m_providers; }
    QStringList names() const
    {
        QStringList result;
        for (const Provider& provider : m_providers)
            result << provider.name;
        return result;
    }

private:
    Provider* findMutable(const QString& name)
    {
        return const_cast<Provider*>(find(name));
    }

    std::vector<Provider> m_providers;
};

} // namespace shell
