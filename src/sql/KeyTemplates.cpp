/*
 * Keeps a list of named texts and turns it into one binary file and back. Loading runs through
 * Decode, or through ImportOldFiles when the old text files are there, which fills the list by Add
 * and saves it at once. Decode leaves a damage flag that SaveToFile acts on and then clears. Sizes
 * are counted in UTF-8 bytes, since the name field has a fixed width and the text length is stored
 * in 16 bits.
 */
#include "KeyTemplates.h"

#include "kito/SafeSaveFile.h"

#include <QFile>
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

// The UTF-8 text of a field, without the characters at its end that would take it past `limit`
// bytes when written again: a byte that is no UTF-8 reads as U+FFFD, which takes three.
QString fittedText(const QByteArray& bytes, qsizetype limit)
{
    QString text = QString::fromUtf8(bytes);
    // Cuts from the end, a surrogate pair as one, so no half character is left. Twenty bytes of
    // 0xFF read as 20 replacement characters, 60 bytes in UTF-8, and for a limit of 20 are cut to
    // 6 characters, 18 bytes.
    while (text.toUtf8().size() > limit)
        text.chop(text.size() > 1 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    return text;
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // A closing line break leaves one empty piece after the split, which is no line of the file.
    // Blank lines further up stay, because ImportOldFiles pairs names and texts by position.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

const QByteArray TjxKeyTemplates::Magic = QByteArrayLiteral("Nox_Orvandale200");

kito::Result<> TjxKeyTemplates::checkName(const QString& name)
{
    if (name.toUtf8().size() <= NameBytes)
        return {};
    return kito::Error(QStringLiteral("The template name \"%1\" is longer than %2 bytes.").arg(name).arg(NameBytes));
}

kito::Result<> TjxKeyTemplates::checkText(const QString& text)
{
    if (text.toUtf8().size() <= MaxTextBytes)
        return {};
    return kito::Error(QStringLiteral("The template text is longer than %1 bytes.").arg(MaxTextBytes));
}

// Checks before it stores, so a refusal leaves the list as it was. A name already present is
// accepted; ImportOldFiles asks IndexOf first to keep names unique.
kito::Result<int> TjxKeyTemplates::Add(const TjxKeyTemplate& item)
{
    if (kito::Result<> name = checkName(item.Name); !name)
        return name.error();
    if (kito::Result<> text = checkText(item.Text); !text)
        return text.error();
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
        // GetItem lets an item be changed without Add's checks, and the assertion is gone in
        // release builds, so name and text are cut here as well. The name "abc" is then padded
        // with 17 zero bytes.
        name = name.left(NameBytes);
        name.append(QByteArray(NameBytes - name.size(), '\0'));
        out.append(name);
        out.append(char(item.Enabled ? 1 : 0));
        char length[2];
        // The stored length has the same cap as the bytes appended below; if the two differed,
        // Decode would look for the next record in the wrong place.
        qToLittleEndian<quint16>(quint16(qMin<qsizetype>(text.size(), MaxTextBytes)), length);
        out.append(length, 2);
        out.append(text.left(MaxTextBytes));
    }
    return out;
}

kito::Result<QString> TjxKeyTemplates::Decode(const QByteArray& bytes)
{
    Clear();
    m_damaged = false;
    if (bytes.isEmpty())
        return kito::Error(QStringLiteral("\"%1\" is empty.").arg(DataFileName));
    const QByteArray head = bytes.left(Magic.size());
    if (head.left(head.indexOf('\0') < 0 ? head.size() : head.indexOf('\0')) != Magic)
        return kito::Error(QStringLiteral("\"%1\" is not a templates file.").arg(DataFileName));
    qsizetype at = Magic.size();
    while (at < bytes.size()) {
        // Both size checks come before the reads they cover. On a short record the loop stops, and
        // the records already read stay in the list.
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
        // The name ends at its first zero byte, or takes the full 20 bytes when there is none. An
        // enabled byte other than 0 counts as on.
        m_items.push_back({fittedText(zero < 0 ? nameField : nameField.left(zero), NameBytes),
                           fittedText(text, MaxTextBytes), bytes.at(at + 20) != 0});
        at += HeaderBytes + length;
    }
    if (m_damaged)
        return QStringLiteral("The last template of \"%1\" runs past the end of the file and was dropped.")
            .arg(DataFileName);
    return QString();
}

kito::Result<QString> TjxKeyTemplates::LoadFromFile(const QString& folder)
{
    Clear();
    if (QFile::exists(pathIn(folder, OldNamesFile)) && QFile::exists(pathIn(folder, OldTextsFile)))
        return ImportOldFiles(folder);
    const QString path = pathIn(folder, DataFileName);
    if (!QFile::exists(path))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kito::Error(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    return Decode(file.readAll());
}

kito::Result<> TjxKeyTemplates::SaveToFile(const QString& folder)
{
    const QString path = pathIn(folder, DataFileName);
    // The copy is made before the write, and a failed copy ends the save with the damaged file
    // untouched. QFile::copy does not overwrite, hence the removal of an earlier copy.
    if (m_damaged && QFile::exists(path)) {
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        if (!QFile::copy(path, aside))
            return kito::Error(QStringLiteral("Cannot copy the damaged \"%1\" aside.").arg(path));
    }
    kito::SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Encode()) < 0 || !file.commit())
        return kito::Error(QStringLiteral("Cannot save \"%1\": %2").arg(path, file.errorString()));
    m_damaged = false;
    return {};
}

kito::Result<QString> TjxKeyTemplates::ImportOldFiles(const QString& folder)
{
    const QStringList names = readLines(pathIn(folder, OldNamesFile));
    const QStringList texts = readLines(pathIn(folder, OldTextsFile));
    Clear();
    QStringList refused;
    // Surplus lines of the longer file are ignored. A refused line is noted and the loop goes on;
    // of two equal names the first stays.
    for (qsizetype i = 0; i < qMin(names.size(), texts.size()); ++i) {
        QString text = texts[i];
        text.replace(u'@', u'\r');
        if (IndexOf(names[i]) >= 0)
            refused.append(QStringLiteral("The template name \"%1\" appears twice.").arg(names[i]));
        else if (kito::Result<int> added = Add({names[i], text, true}); !added)
            refused.append(added.errorMessage());
    }
    if (kito::Result<> saved = SaveToFile(folder); !saved)
        return saved.error(); // the old files stay for the next start
    QFile::remove(pathIn(folder, OldNamesFile));
    QFile::remove(pathIn(folder, OldTextsFile));
    return refused.join(u'\n');
}

TjxKeyTemplates& KeyTemplates()
{
    // Built at the first call, so it does not depend on the order in which static objects of other
    // files are set up.
    static TjxKeyTemplates list;
    return list;
}

} // namespace sql
