/*
 * Holds a list of object names with privilege cells and converts it to and from the bytes of a
 * template file. Saving encodes the items first and touches the file only if that succeeds;
 * loading decodes the whole file into a separate list before replacing the items. Both conversions
 * are static and work without a template object, and failures come back as translated messages.
 */
#include "TGrantTemplate.h"

#include "kito/SafeSaveFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

namespace editors {

namespace {

void appendUnsigned16(QByteArray& bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

// Does not check the range: the caller must make sure that two bytes remain at `offset`.
quint16 readUnsigned16(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

QString damaged(const QString& why)
{
    return QCoreApplication::translate("TGrantTemplate", "The grants template is damaged: %1.").arg(why);
}

} // namespace

int TGrantTemplate::AddItem(const QString& name, const PrivilegeCells& cells)
{
    m_items.push_back({name, cells});
    return Count() - 1;
}

kito::Result<QByteArray> TGrantTemplate::encode(const std::vector<Item>& items)
{
    QByteArray bytes;
    for (const Item& item : items) {
        const QByteArray name = item.name.toUtf8();
        // The limit is on UTF-8 bytes, not characters, because the count must fit in 16 bits:
        // 40000 Cyrillic letters take 80000 bytes and are refused.
        if (name.size() > 0xFFFF)
            return kito::Error(QCoreApplication::translate("TGrantTemplate", "The object name is too long for a grants template: %1")
                                   .arg(item.name.left(40)));
        // A record is 2 bytes of length, the name and 12 bytes of cells, so "T1" takes 16 bytes.
        appendUnsigned16(bytes, quint16(name.size()));
        bytes.append(name);
        for (int value : item.cells)
            appendUnsigned16(bytes, quint16(qint16(value)));
    }
    return bytes;
}

kito::Result<std::vector<TGrantTemplate::Item>> TGrantTemplate::decode(const QByteArray& bytes)
{
    std::vector<Item> items;
    qsizetype offset = 0;
    // The end is accepted only between records; an empty file gives an empty list.
    while (offset < bytes.size()) {
        if (bytes.size() - offset < 2)
            return kito::Error(damaged(QStringLiteral("it ends inside a record at byte %1").arg(offset)));
        const int length = readUnsigned16(bytes, offset);
        offset += 2;
        // Checks the name and the cells together, so the reads below need no checks of their own.
        // For "T1" 2 + 12 = 14 bytes must remain.
        if (bytes.size() - offset < length + 2 * PrivilegeCount)
            return kito::Error(damaged(QStringLiteral("it ends inside a record at byte %1").arg(offset - 2)));
        Item item;
        item.name = QString::fromUtf8(bytes.constData() + offset, length);
        offset += length;
        for (int& value : item.cells) {
            // Read as signed, so the bytes FF FF give -1 and are reported as such.
            value = qint16(readUnsigned16(bytes, offset));
            if (value < 0 || value > 2)
                return kito::Error(damaged(QStringLiteral("a privilege value %1 at byte %2").arg(value).arg(offset)));
            offset += 2;
        }
        items.push_back(std::move(item));
    }
    return items;
}

kito::Result<> TGrantTemplate::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return kito::Error(QCoreApplication::translate("TGrantTemplate", "Cannot open file \"%1\": %2")
                               .arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return kito::Error(QCoreApplication::translate("TGrantTemplate", "Cannot read file \"%1\": %2")
                               .arg(fileName, file.errorString()));
    // Decoded apart from m_items, so a damaged file leaves the template as it was.
    kito::Result<std::vector<Item>> items = decode(bytes);
    if (!items)
        return kito::Error(items.errorMessage() + QLatin1Char('\n') + fileName);
    m_items = items.value();
    return {};
}

kito::Result<> TGrantTemplate::SaveToFile(const QString& fileName) const
{
    kito::Result<QByteArray> bytes = encode(m_items);
    if (!bytes)
        return bytes.error();
    kito::SafeSaveFile file(fileName);
    // The order matters: commit() is reached only after every byte was written, so a short write
    // never replaces the existing file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.value()) != bytes.value().size() || !file.commit())
        return kito::Error(QCoreApplication::translate("TGrantTemplate", "Cannot write file \"%1\": %2")
                               .arg(fileName, file.errorString()));
    return {};
}

} // namespace editors
