#include "KeyTemplates.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace sql {

namespace {
const QString DataFileName = QStringLiteral("templates.dat");
const QString OldNamesFile = QStringLiteral("template_names.txt");
const QString OldTextsFile = QStringLiteral("templates.txt");
constexpr int HeaderBytes = 23;

QString pathIn(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

const QByteArray TjxKeyTemplates::Magic = QByteArrayLiteral("Nox_Orvandale200");

bool TjxKeyTemplates::checkName(const QString& name, QString* error)
{
    if (name.toUtf8().size() <= NameBytes)
        return true;
    if (error)
        *error = QStringLiteral("The template name \"%1\" is longer than %2 bytes.").arg(name).arg(NameBytes);
    return false;
}

bool TjxKeyTemplates::checkText(const QString& text, QString* error)
{
    if (text.toUtf8().size() <= MaxTextBytes)
        return true;
    if (error)
        *error = QStringLiteral("The template text is longer than %1 bytes.").arg(MaxTextBytes);
    return false;
}

int TjxKeyTemplates::Add(const TjxKeyTemplate& item, QString* error)
{
    if (!checkName(item.Name, error) || !checkText(item.Text, error))
        return -1;
    m_items.push_back(item);
    return Count() - 1;
}

int TjxKeyTemplates::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].Name == name)
            return i;
    return -1;
}

void TjxKeyTemplates::Delete(int index)
{
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

QByteArray TjxKeyTemplates::Encode() const
{
    QByteArray out = Magic;
    for (const TjxKeyTemplate& item : m_items) {
        QByteArray name = item.Name.toUtf8();
        const QByteArray text = item.Text.toUtf8();
        Q_ASSERT(name.size() <= NameBytes && text.size() <= MaxTextBytes); // Add refuses others
        name = name.left(NameBytes);
        name.append(QByteArray(NameBytes - name.size(), '\0'));
        out.append(name);
        out.append(char(item.Enabled ? 1 : 0));
        char length[2];
        qToLittleEndian<quint16>(quint16(qMin<qsizetype>(text.size(), MaxTextBytes)), length);
        out.append(length, 2);
        out.append(text.left(MaxTextBytes));
    }
    return out;
}

bool TjxKeyTemplates::Decode(const QByteArray& bytes, QString* warning)
{
    Clear();
    m_damaged = false;
    if (bytes.isEmpty())
        return false;
    const QByteArray head = bytes.left(Magic.size());
    if (head.left(head.indexOf('\0') < 0 ? head.size() : head.indexOf('\0')) != Magic)
        return false;
    qsizetype at = Magic.size();
    while (at < bytes.size()) {
        if (at + HeaderBytes > bytes.size()) {
            m_damaged = true;
            break;
        }
        const QByteArray nameField = bytes.mid(at, NameBytes);
        const qsizetype zero = nameField.indexOf('\0');
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + at + 21);
        if (at + HeaderBytes + length > bytes.size()) {
            m_damaged = true;
            break;
        }
        QByteArray text = bytes.mid(at + HeaderBytes, length);
        if (const qsizetype end = text.indexOf('\0'); end >= 0)
            text.truncate(end);
        m_items.push_back({QString::fromUtf8(zero < 0 ? nameField : nameField.left(zero)), QString::fromUtf8(text),
                           bytes.at(at + 20) != 0});
        at += HeaderBytes + length;
    }
    if (m_damaged && warning)
        *warning = QStringLiteral("The last template of \"%1\" runs past the end of the file and was dropped.")
                       .arg(DataFileName);
    return true;
}

bool TjxKeyTemplates::LoadFromFile(const QString& folder, QString* warning)
{
    Clear();
    if (QFile::exists(pathIn(folder, OldNamesFile)) && QFile::exists(pathIn(folder, OldTextsFile)))
        return ImportOldFiles(folder, warning);
    QFile file(pathIn(folder, DataFileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return Decode(file.readAll(), warning);
}

bool TjxKeyTemplates::SaveToFile(const QString& folder, QString* error)
{
    const QString path = pathIn(folder, DataFileName);
    if (m_damaged && QFile::exists(path)) {
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        if (!QFile::copy(path, aside)) {
            if (error)
                *error = QStringLiteral("Cannot copy the damaged \"%1\" aside.").arg(path);
            return false;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Encode()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot save \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    m_damaged = false;
    return true;
}

bool TjxKeyTemplates::ImportOldFiles(const QString& folder, QString* error)
{
    const QStringList names = readLines(pathIn(folder, OldNamesFile));
    const QStringList texts = readLines(pathIn(folder, OldTextsFile));
    Clear();
    QStringList refused;
    for (qsizetype i = 0; i < qMin(names.size(), texts.size()); ++i) {
        QString text = texts[i];
        text.replace(u'@', u'\r');
        QString reason;
        if (IndexOf(names[i]) >= 0 || Add({names[i], text, true}, &reason) < 0)
            refused.append(reason.isEmpty() ? QStringLiteral("The template name \"%1\" appears twice.").arg(names[i])
                                            : reason);
    }
    if (!SaveToFile(folder, error))
        return false; // the old files stay for the next start
    QFile::remove(pathIn(folder, OldNamesFile));
    QFile::remove(pathIn(folder, OldTextsFile));
    if (error && !refused.isEmpty())
        *error = refused.join(u'\n');
    return true;
}

TjxKeyTemplates& KeyTemplates()
{
    static TjxKeyTemplates list;
    return list;
}

} // namespace sql
