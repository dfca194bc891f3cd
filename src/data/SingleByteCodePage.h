#pragma once
// The single-byte code page of the binary writers (spreadsheet, dBase table): its encoder and
// its Windows code-page number, which the files record. An empty name is windows-1252; a name
// that is not a single-byte Windows or DOS code page Qt can encode is refused with ExportError
// before anything is written.
#include <QString>
#include <QStringEncoder>
#include <optional>

namespace data {

struct SingleByteCodePage {
    QString name;
    int number = 1252;

    static SingleByteCodePage FromName(const QString& codePage);
    // A fresh encoder for this code page (characters it lacks become "?").
    QStringEncoder Encoder() const;
    // The encoded text, cut to at most maxBytes bytes.
    QByteArray Encode(const QString& text, int maxBytes = -1) const;
    // The encoded text when every character has its byte in this code page; otherwise nothing,
    // with `missing` (when given) set to the first character it lacks.
    std::optional<QByteArray> EncodeExactly(const QString& text, QString* missing = nullptr) const;
};

} // namespace data
