/*
 * Loads an ini file into memory, lets callers read and change it there, and writes it back on
 * request. The constructor and UpdateFile turn a failed kito::Result into an ExportError. Changes
 * not followed by UpdateFile are lost with the object.
 */
#include "THexIniFile.h"

#include "ExportError.h"

namespace data {

THexIniFile::THexIniFile(const QString& fileName) : m_fileName(fileName)
{
    const kito::Result<kito::OrderedIni> read = kito::ReadOrderedIniFile(fileName);
    if (!read)
        throw ExportError(read.errorMessage());
    m_ini = read.value();
}

QString THexIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    return m_ini.value(section, key, fallback);
}

void THexIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    m_ini.setValue(section, key, value);
}

int THexIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    const QString text = m_ini.value(section, key).trimmed();
    bool ok = false;
    int value = 0;
    // Hexadecimal is parsed as unsigned so that "0xffffffff", which HexText writes for -1, reads
    // back as -1. Empty text, a bare "0x", stray characters and overflow clear ok and end in the
    // fallback.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = int(text.mid(2).toUInt(&ok, 16));
    else
        value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

void THexIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    m_ini.setValue(section, key, QString::number(value));
}

QString THexIniFile::HexText(int value)
{
    // Six digits is a minimum: 255 gives "0x0000ff", while -1 goes through quint32 and gives
    // "0xffffffff" instead of a minus sign.
    return QStringLiteral("0x%1").arg(quint32(value), 6, 16, QLatin1Char('0'));
}

void THexIniFile::WriteHex(const QString& section, const QString& key, int value)
{
    m_ini.setValue(section, key, HexText(value));
}

void THexIniFile::UpdateFile() const
{
    const kito::Result<> written = kito::WriteOrderedIniFile(m_fileName, m_ini);
    if (!written)
        throw ExportError(written.errorMessage());
}

} // namespace data
