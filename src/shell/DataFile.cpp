/*
 * Turns a tagged binary file into nine byte buffers and back. Reading hands the bytes to the
 * parser, which finds each buffer by its section id; writing saves what the serializer builds from
 * the same buffers. The damaged flag set while reading carries over to the save, where it calls
 * for a copy of the old file before the overwrite. A successful save or a clear takes the flag
 * down again.
 */
#include "DataFile.h"

#include "kito/DamagedCopy.h"
#include "kito/SafeSaveFile.h"
#include "model/PasswordBlanking.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace shell {

std::optional<int> DataFile::indexOfId(quint16 id)
{
    for (int i = 0; i < int(SectionIds.size()); ++i) {
        if (SectionIds[i] == id)
            return i;
    }
    return std::nullopt;
}

void DataFile::clear()
{
    for (QByteArray& section : m_sections)
        section.clear();
    m_warning.clear();
    m_error.clear();
    m_damaged = false;
}

bool DataFile::read(const QString& path)
{
    clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_warning = QStringLiteral("The data file %1 cannot be read: %2").arg(path, file.errorString());
        // A file that cannot be opened counts as damaged too, so write() tries to copy it aside
        // before replacing it.
        m_damaged = true;
        return false;
    }
    return parse(file.readAll());
}

bool DataFile::parse(const QByteArray& bytes)
{
    clear();
    // Reads through a byte pointer, because a section of odd length leaves the words after it at
    // odd offsets. It checks no bounds: the caller makes sure that two bytes are left.
    const auto word = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at));
    };
    qsizetype position = 0;
    while (true) {
        if (position + 2 > bytes.size())
            break; // no end mark
        const quint16 id = word(position);
        position += 2;
        // The end mark has no length word, and bytes after it are not looked at. An empty file
        // never gets here and so counts as damaged.
        if (id == 0)
            return true;
        if (position + 2 > bytes.size())
            break;
        const quint16 length = word(position);
        position += 2;
        if (position + length > bytes.size())
            break; // the section is cut short: it is not kept
        if (const auto index = indexOfId(id))
            m_sections[*index].append(bytes.constData() + position, length);
        // Sections that are not kept are stepped over as well, otherwise their content would be
        // read as the next id.
        position += length;
    }
    m_damaged = true;
    m_warning = QStringLiteral("The data file is damaged: it ends inside a section or lacks its end mark. "
                               "The sections read in whole are kept; the damaged file will be copied aside "
                               "before it is saved again.");
    return false;
}

QByteArray DataFile::serialize() const
{
    QByteArray out;
    const auto putWord = [&out](quint16 value) {
        const quint16 le = qToLittleEndian(value);
        out.append(reinterpret_cast<const char*>(&le), 2);
    };
    for (int i = 0; i < int(SectionIds.size()); ++i) {
        // A section longer than one length word can count goes out as consecutive pieces
        // under the same id, which reading joins again in file order.
        const QByteArray& content = m_sections[i];
        qsizetype at = 0;
        // The body runs once even for an empty section, which goes out as its id and length 0. A
        // section of 70000 bytes gives pieces of 65535 and 4465.
        do {
            const qsizetype piece = std::min<qsizetype>(content.size() - at, MaxPieceSize);
            putWord(SectionIds[i]);
            putWord(static_cast<quint16>(piece));
            out.append(content.constData() + at, piece);
            at += piece;
        } while (at < content.size());
    }
    putWord(0);
    return out;
}

bool DataFile::write(const QString& path)
{
    m_error.clear();
    const QByteArray bytes = serialize();
    // When a save fails after the copy was made, the next try finds the copy's path set and does
    // not copy again.
    if (m_damaged && QFile::exists(path) && m_damagedCopy.isEmpty()) {
        const QString copy = kito::DamagedCopyPath(path);
        // Old registrations kept passwords in clear: the copy never holds them.
        const kito::Result<> copied =
            kito::WriteDamagedCopy(path, copy, [](QByteArray& bytes) { model::BlankStoredPasswords(bytes); });
        if (!copied) {
            m_error = QStringLiteral("The damaged data file could not be copied aside to %1 (%2); it was not "
                                     "overwritten.")
                          .arg(copy, copied.errorMessage());
            return false;
        }
        m_damagedCopy = copy;
    }
    kito::SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = QStringLiteral("The data file %1 could not be saved: %2").arg(path, file.errorString());
        return false;
    }
    // The file on disk is whole now, so the next save needs no copy.
    m_damaged = false;
    return true;
}

} // namespace shell
