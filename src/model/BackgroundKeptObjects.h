#pragma once
// What the jobs of a background connection leave on its worker for the jobs after them (a data
// grid's open cursor), by name and type. Worker thread only; the connection empties it, on
// the worker, before the transaction and the attachment go.
#include <QHash>
#include <QString>
#include <memory>
#include <unordered_map>

namespace model {

class BackgroundKeptObjects {
public:
    // The object kept under that name when it is of that type, else nullptr.
    template <typename T>
    T* find(const QString& name) const
    {
        const auto found = m_objects.find(name);
        auto* holder = found == m_objects.end() ? nullptr : dynamic_cast<Holder<T>*>(found->second.get());
        return holder ? &holder->value : nullptr;
    }
    // Keeps the object under the name, replacing what was kept there.
    template <typename T>
    T& keep(const QString& name, T value)
    {
        auto holder = std::make_unique<Holder<T>>(std::move(value));
        T& kept = holder->value;
        m_objects.insert_or_assign(name, std::move(holder));
        return kept;
    }
    void release(const QString& name) { m_objects.erase(name); }
    void clear() { m_objects.clear(); }

private:
    struct Kept {
        virtual ~Kept() = default;
    };
    template <typename T>
    struct Holder final : Kept {
        explicit Holder(T kept) : value(std::move(kept)) {}
        T value;
    };
    std::unordered_map<QString, std::unique_ptr<Kept>> m_objects;
};

} // namespace model
