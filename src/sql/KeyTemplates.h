#pragma once
// The keyboard templates: named SQL texts that expand in the editors, kept in "templates.dat"
// of the data folder (a 16-byte magic, then records of a 20-byte name, an enabled byte, a u16
// byte count and the UTF-8 text). Saves are whole-file and safe; a damaged file is copied aside
// before it is overwritten. UI thread only; one program-wide list (KeyTemplates()).
#include "kito/Result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace sql {

struct TjxKeyTemplate {
    QString Name;
    QString Text;
    bool Enabled = true;
    bool operator==(const TjxKeyTemplate&) const = default;
};

class TjxKeyTemplates {
public:
    static constexpr int NameBytes = 20;
    static constexpr int MaxTextBytes = 65535;
    static const QByteArray Magic;

    int Count() const { return int(m_items.size()); }
    // Refuses (with the reason) a name longer than 20 UTF-8 bytes or a text longer than 65,535;
    // answers the new index.
    kito::Result<int> Add(const TjxKeyTemplate& item);
    const TjxKeyTemplate& GetItem(int index) const { return m_items.at(size_t(index)); }
    TjxKeyTemplate& GetItem(int index) { return m_items.at(size_t(index)); }
    // Exact, case-sensitive match; -1 when none.
    int IndexOf(const QString& name) const;
    void Delete(int index);
    void Clear() { m_items.clear(); }

    // The file's bytes and back. Decode keeps what it could read; its value is the one warning
    // of a damaged file (a record running past the end), empty otherwise. Refused for a foreign
    // magic or no data. A name or text whose bytes are not all UTF-8 reads with U+FFFD in their
    // place, cut at the end to what the field can hold again.
    QByteArray Encode() const;
    kito::Result<QString> Decode(const QByteArray& bytes);

    // In `folder` (the data folder): imports the old text files when both are there, else reads
    // "templates.dat" (none there: an empty list). The value is a warning to show, or empty.
    kito::Result<QString> LoadFromFile(const QString& folder);
    // Writes "templates.dat" whole; the reason when the save failed (old file kept).
    kito::Result<> SaveToFile(const QString& folder);
    // "template_names.txt" and "templates.txt": name line i pairs with text line i ("@" is a
    // line break); the old files go only after a good save of "templates.dat". The value names
    // the lines that were refused, or is empty.
    kito::Result<QString> ImportOldFiles(const QString& folder);
    // Whether the last read found damage (the next save copies the file aside first).
    bool damaged() const { return m_damaged; }

    static kito::Result<> checkName(const QString& name);
    static kito::Result<> checkText(const QString& text);

private:
    std::vector<TjxKeyTemplate> m_items;
    bool m_damaged = false;
};

// The program's list, loaded at start-up.
TjxKeyTemplates& KeyTemplates();

} // namespace sql
