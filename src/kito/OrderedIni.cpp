/*
 * Turns the bytes of an initialisation file into an ordered list of sections with their key and
 * value pairs, and back. The parser, the lookups and setValue work on one list, m_sections,
 * searched from the front, so the order of insertion is the order written. Names are unique
 * because a section or key is looked up before it is appended. The two file functions at the end
 * wrap the codec: reading goes through fromBytes, writing through toBytes and a SafeSaveFile, and
 * an object without sections stands for no file.
 */
#include "OrderedIni.h"

#include "SafeSaveFile.h"

#include <QFile>

namespace kito {

namespace {

// The pair "\r\n" goes first so that it becomes one blank; the single replacements alone would
// make two of it.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// Order counts: the same keys in another order make two sections unequal.
bool operator==(const OrderedIni::Section& a, const OrderedIni::Section& b)
{
    return a.name == b.name && a.entries == b.entries;
}

bool operator==(const OrderedIni& a, const OrderedIni& b)
{
    return a.m_sections == b.m_sections;
}

OrderedIni OrderedIni::fromBytes(const QByteArray& bytes)
{
    OrderedIni ini;
    // Points into m_sections, whose append may move the elements, so it is set anew after each
    // append. It is null until the first header, which is how earlier lines get dropped.
    Section* current = nullptr;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // A carriage return inside a line is a blank, as toBytes writes it.
        line = line.replace(QLatin1Char('\r'), QLatin1Char(' ')).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The last "]" closes the name: "[a]b] x" gives "a]b". Without one, the rest of the
            // line is the name.
            const int close = line.lastIndexOf(QLatin1Char(']'));
            const QString name = (close > 0 ? line.mid(1, close - 1) : line.mid(1)).trimmed();
            current = ini.findSection(name);
            if (!current) {
                ini.m_sections.append(Section{name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        // The first "=" divides the line, so "a=b=c" is the key "a" with the value "b=c". A line
        // with no "=" or with nothing before it is skipped.
        const int equals = line.indexOf(QLatin1Char('='));
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of equal keys wins here, while setValue replaces the value of a key it finds.
        bool known = false;
        for (const auto& entry : current->entries)
            known = known || entry.first == key;
        if (!known)
            current->entries.append({key, line.mid(equals + 1).trimmed()});
    }
    return ini;
}

QByteArray OrderedIni::toBytes() const
{
    QString text;
    for (const Section& section : m_sections) {
        // The text is empty only before the first section, so the blank line separates sections
        // and does not open the file.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + oneLine(section.name) + QLatin1String("]\n");
        for (const auto& [key, value] : section.entries)
            text += oneLine(key) + QLatin1Char('=') + oneLine(value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QStringList OrderedIni::sectionNames() const
{
    QStringList names;
    for (const Section& section : m_sections)
        names << section.name;
    return names;
}

bool OrderedIni::hasSection(const QString& name) const
{
    return findSection(name) != nullptr;
}

// The fallback stands for a missing section or key only; a key present with an empty value returns
// that empty value.
QString OrderedIni::value(const QString& section, const QString& key, const QString& fallback) const
{
    if (const Section* found = findSection(section)) {
        for (const auto& entry : found->entries) {
            if (entry.first == key)
                return entry.second;
        }
    }
    return fallback;
}

// A replaced value keeps its key's place in the order. Names and keys are not checked here;
// isValidSectionName and isValidKey are there for callers to ask first.
void OrderedIni::setValue(const QString& section, const QString& key, const QString& value)
{
    Section* found = findSection(section);
    if (!found) {
        m_sections.append(Section{section, {}});
        found = &m_sections.last();
    }
    for (auto& entry : found->entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    found->entries.append({key, value});
}

void OrderedIni::removeSection(const QString& name)
{
    m_sections.removeIf([&name](const Section& section) { return section.name == name; });
}

// Blanks at either end are refused because fromBytes trims names, so " a" would come back as "a".
bool OrderedIni::isValidSectionName(const QString& name)
{
    return !name.trimmed().isEmpty() && name == name.trimmed() && !name.contains(QLatin1Char('\n'))
        && !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('['))
        && !name.contains(QLatin1Char(']'));
}

// The characters that open a header or a comment are refused only at the start: "a;b" is a valid
// key, but ";b" would be skipped as a comment on reading.
bool OrderedIni::isValidKey(const QString& key)
{
    return !key.trimmed().isEmpty() && key == key.trimmed() && !key.contains(QLatin1Char('\n'))
        && !key.contains(QLatin1Char('\r')) && !key.contains(QLatin1Char('='))
        && !key.startsWith(QLatin1Char('[')) && !key.startsWith(QLatin1Char(';'))
        && !key.startsWith(QLatin1Char('#'));
}

// The pointer holds only until m_sections next gains or loses a section.
OrderedIni::Section* OrderedIni::findSection(const QString& name)
{
    for (Section& section : m_sections) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

const OrderedIni::Section* OrderedIni::findSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

Result<OrderedIni> ReadOrderedIniFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return OrderedIni();
    if (!file.open(QIODevice::ReadOnly))
        return Error(QStringLiteral("Cannot read the file \"%1\": %2").arg(path, file.errorString()));
    return OrderedIni::fromBytes(file.readAll());
}

Result<> WriteOrderedIniFile(const QString& path, const OrderedIni& ini)
{
    // Only an object without sections counts as empty; a section without keys is still written. An
    // absent file is already the wanted state, so remove is not tried on it.
    if (ini.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            return Error(QStringLiteral("Cannot remove the file \"%1\".").arg(path));
        return {};
    }
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error(QStringLiteral("Cannot write the file \"%1\": %2").arg(path, file.errorString()));
    // The target is replaced only by commit(), so until then the old file stays as it was.
    file.write(ini.toBytes());
    if (!file.commit())
        return Error(QStringLiteral("Cannot write the file \"%1\": %2").arg(path, file.errorString()));
    return {};
}

} // namespace kito
