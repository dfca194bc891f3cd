#pragma once
// The keyboard templates: named SQL texts that expand in the editors, kept in "templates.dat"
// of the data folder (a 16-byte magic, then records of a 20-byte name, an enabled byte, a u16
// byte count and the UTF-8 text). Saves are whole-file and safe; a damaged file is copied aside
// before it is overwritten. UI thread only; one program-wide list (KeyTemplates()).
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
    // Refuses (with the reason in `error`) a name longer than 20 UTF-8 bytes or a text longer
    // than 65,535; answers the new index, or -1.
    int Add(const TjxKeyTemplate& item, QString* error = nullptr);
    const TjxKeyTemplate& GetItem(int index) const { return m_items.at(size_t(index)); }
    TjxKeyTemplate& GetItem(int index) { return m_items.at(size_t(index)); }
    // Exact, case-sensitive match; -1 when none.
    int IndexOf(const QString& name) const;
    void Delete(int index);
    void Clear() { m_items.clear(); }

    // The file's bytes and back. Decode keeps what it could read; a damaged file (a record
    // running past the end) gives one warning in `warning`. False for a foreign magic or no data.
    QByteArray Encode() const;
    bool Decode(const QByteArray& bytes, QString* warning = nullptr);

    // In `folder` (the data folder): imports the old text files when both are there, else reads
    // "templates.dat". True when templates were read.
    bool LoadFromFile(const QString& folder, QString* warning = nullptr);
    // Writes "templates.dat" whole; false with the reason when the save failed (old file kept).
    bool SaveToFile(const QString& folder, QString* error = nullptr);
    // "template_names.txt" and "templates.txt": name line i pairs with text line i ("@" is a
    // line break); the old files go only after a good save of "templates.dat".
    bool ImportOldFiles(const QString& folder, QString* error = nullptr);
    // Whether the last read found damage (the next save copies the file aside first).
    bool damaged() const { return m_damaged; }

    static bool checkName(const QString& name, QString* error);
    static bool checkText(const QString& text, QString* error);

private:
    std::vector<TjxKeyTemplate> m_items;
    bool m_damaged = false;
};

// The program's list, loaded at start-up.
TjxKeyTemplates& KeyTemplates();

} // namespace sql
