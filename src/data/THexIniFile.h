#pragma once
// An initialisation file of the export writers (colour templates): sections and keys kept in
// file order and as written, integers read as decimal or "0x" hexadecimal, and WriteHex for
// colours ("0x" and at least six lower-case hex digits). Changes stay in memory until
// UpdateFile, which saves the whole file safely; a failed save throws ExportError.
#include "kito/OrderedIni.h"

#include <QString>

namespace data {

class THexIniFile {
public:
    // Reads the file when it exists; one that cannot be read throws ExportError.
    explicit THexIniFile(const QString& fileName);

    QString FileName() const { return m_fileName; }
    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Decimal or "0x" followed by hexadecimal digits; the fallback for anything else.
    int ReadInteger(const QString& section, const QString& key, int fallback = 0) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteHex(const QString& section, const QString& key, int value);
    bool SectionExists(const QString& section) const { return m_ini.hasSection(section); }
    void EraseSection(const QString& section) { m_ini.removeSection(section); }
    void UpdateFile() const;

    static QString HexText(int value);

private:
    QString m_fileName;
    kito::OrderedIni m_ini;
};

} // namespace data
