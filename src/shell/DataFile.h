#pragma once
// The main data file "Orvandale.dat": sections of [u16 id][u16 length][bytes], ended by id 0.
// Nine sections are kept, in a fixed write order; any other id is dropped at the next save.
// Reading keeps every whole section of a damaged file and reports the damage once; pieces
// of one id are joined in file order. Saving goes through a temporary file; a section over
// 65535 bytes is written as consecutive pieces of that id, so no size is ever refused.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace shell {

class DataFile {
public:
    // Section ids in write order; the index in this list is the section's stream index.
    static constexpr std::array<quint16, 9> SectionIds{5, 6, 7, 45000, 45500, 46000, 8, 9, 25000};
    enum Section : int {
        Options = 0,
        Layout = 1,
        ExplorerState = 2,
        Keep45000 = 3,
        Keep45500 = 4,
        Keep46000 = 5,
        ProjectItems = 6,
        ProjectTree = 7,
        Registrations = 8,
    };

    QByteArray& section(Section index) { return m_sections[index]; }
    const QByteArray& section(Section index) const { return m_sections[index]; }
    // The stream index of a section id, or nothing for an id that is not kept.
    static std::optional<int> indexOfId(quint16 id);

    void clear();

    // Reads a whole file into the sections. A missing file leaves them empty and answers true.
    // A damaged file (cut inside a section, or without its end mark) keeps the whole sections,
    // sets warning() and answers false; it is copied aside before the next save overwrites it.
    bool read(const QString& path);
    // Parses the bytes of a file; answers false for damaged data, as read() does.
    bool parse(const QByteArray& bytes);
    // The largest piece of a section under one id and length word.
    static constexpr qsizetype MaxPieceSize = 0xFFFF;

    // The whole file's bytes.
    QByteArray serialize() const;
    // Writes the whole file safely. On failure the old file stays and errorText() says why.
    bool write(const QString& path);

    QString warning() const { return m_warning; }
    QString errorText() const { return m_error; }
    // Where the damaged original was copied, once write() has done so.
    QString damagedCopyPath() const { return m_damagedCopy; }

private:
    std::array<QByteArray, 9> m_sections;
    QString m_warning;
    QString m_error;
    QString m_damagedCopy;
    bool m_damaged = false;
};

} // namespace shell
