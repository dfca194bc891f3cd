#pragma once
// A grant template: object names with their six privilege cells (SEL, UPD, DEL, INS, EXEC,
// REF), in the order they were added, and the .jxg file that holds them: records of a 16-bit
// little-endian name byte count, the name's UTF-8 bytes and six signed 16-bit values, up to
// the end of the file. A file that ends inside a record or holds a value other than 0, 1 or 2
// is refused whole; saving replaces the file whole or leaves it as it was.
#include "GrantRules.h"

#include "kito/Result.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace editors {

class TGrantTemplate {
public:
    struct Item {
        QString name;
        PrivilegeCells cells{};
        bool operator==(const Item&) const = default;
    };

    // Answers the new item's index.
    int AddItem(const QString& name, const PrivilegeCells& cells);
    int Count() const { return int(m_items.size()); }
    const Item& item(int index) const { return m_items.at(size_t(index)); }
    const std::vector<Item>& items() const { return m_items; }
    void Clear() { m_items.clear(); }
    void Delete(int index) { m_items.erase(m_items.begin() + index); }

    // The file's bytes; a name longer than 65535 UTF-8 bytes is refused.
    static kito::Result<QByteArray> encode(const std::vector<Item>& items);
    static kito::Result<std::vector<Item>> decode(const QByteArray& bytes);

    // Replaces the items only when the whole file reads.
    kito::Result<> LoadFromFile(const QString& fileName);
    kito::Result<> SaveToFile(const QString& fileName) const;

private:
    std::vector<Item> m_items;
};

} // namespace editors
