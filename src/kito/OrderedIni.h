#pragma once
// A small initialisation-file codec that keeps what QSettings loses: sections and keys stay in
// the order of the file (and of their first setValue), and keys are kept as written, blanks
// included, without escaping. Text is UTF-8, one "[section]" or "key=value" a line (a carriage
// return inside a line reads as a blank); lines starting with ";" or "#" and lines before the
// first section are ignored. A plain value type.
#include "kito/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kito {

class OrderedIni {
public:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };

    // Parses the bytes of a file. A section named twice keeps one place (the first) and gathers
    // the keys of both; within a section the first of two equal keys is the one read.
    static OrderedIni fromBytes(const QByteArray& bytes);
    // "[name]" lines followed by their "key=value" lines, a blank line between sections.
    // Line breaks inside names, keys and values are written as blanks.
    QByteArray toBytes() const;

    bool isEmpty() const { return m_sections.isEmpty(); }
    const QList<Section>& sections() const { return m_sections; }
    QStringList sectionNames() const;
    bool hasSection(const QString& name) const;
    // Names are compared exactly, as written.
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    // Replaces the key's value, or appends the key (and the section) at the end.
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeSection(const QString& name);
    void clear() { m_sections.clear(); }

    // A name that survives a round trip: no line break and no "[" or "]" (for a section), no
    // line break and no "=" (for a key), and not blank.
    static bool isValidSectionName(const QString& name);
    static bool isValidKey(const QString& key);

    friend bool operator==(const OrderedIni& a, const OrderedIni& b);

private:
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    QList<Section> m_sections;
};

bool operator==(const OrderedIni::Section& a, const OrderedIni::Section& b);

// A missing file reads as an empty OrderedIni; a file that exists but cannot be read is an error.
Result<OrderedIni> ReadOrderedIniFile(const QString& path);
// Writes the whole file through QSaveFile, so a failed save keeps the old file. An empty
// OrderedIni removes the file instead (no file is the empty state).
Result<> WriteOrderedIniFile(const QString& path, const OrderedIni& ini);

} // namespace kito
