#pragma once
// Pictures written byte by byte: a GIF with a chosen logical screen and one-pixel frame, and a
// placeable metafile with a chosen box and units an inch that holds nothing but its end record.
#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QtEndian>

#include <initializer_list>

namespace testdata {

inline void appendWords(QByteArray& bytes, std::initializer_list<int> values)
{
    for (const int value : values) {
        char word[2];
        qToLittleEndian<quint16>(quint16(value), word);
        bytes.append(word, 2);
    }
}

// Screen, two colours (white, black), a graphic control extension making black transparent,
// one white pixel at `pixel`: 43 bytes.
inline QByteArray handMadeGif(QSize screen, QPoint pixel = {0, 0})
{
    QByteArray bytes("GIF89a");
    appendWords(bytes, {screen.width(), screen.height()});
    bytes.append("\x80\x00\x00" "\xFF\xFF\xFF\x00\x00\x00", 9);
    bytes.append("!\xF9\x04\x01\x00\x00\x01\x00", 8);
    bytes.append(',');
    appendWords(bytes, {pixel.x(), pixel.y(), 1, 1});
    // No local colours; LZW codes of two bits: clear, colour 0, end.
    bytes.append("\x00" "\x02\x02\x44\x01\x00" ";", 7);
    return bytes;
}

// Placeable header (key, handle, box, units an inch, reserved, checksum), the metafile header
// (12 words in all, largest record 3 words), the end record and a word of padding: 48 bytes.
inline QByteArray emptyMetafile(QSize box, int unitsAnInch)
{
    QByteArray bytes;
    const std::initializer_list<int> placeable = {0xCDD7, 0x9AC6, 0, 0, 0, box.width(), box.height(), unitsAnInch, 0, 0};
    int checksum = 0;
    for (const int value : placeable)
        checksum ^= value;
    appendWords(bytes, placeable);
    appendWords(bytes, {checksum});
    appendWords(bytes, {1, 9, 0x0300, 12, 0, 0, 3, 0, 0});
    appendWords(bytes, {3, 0, 0x0000});
    appendWords(bytes, {0});
    return bytes;
}

} // namespace testdata
