#pragma once
// A Windows metafile written by hand: a placeable header (200 x 100 units at 96 a inch), then
// three records: the window extent, one rectangle (default black pen, white brush) and the end.
#include <QByteArray>
#include <QtEndian>

#include <initializer_list>

namespace testdata {

inline QByteArray handMadeMetafile()
{
    QByteArray bytes;
    const auto words = [&bytes](std::initializer_list<int> values) {
        for (const int value : values) {
            char word[2];
            qToLittleEndian<quint16>(quint16(value), word);
            bytes.append(word, 2);
        }
    };
    // Placeable header: key, handle, box (left, top, right, bottom), units an inch, reserved,
    // then the XOR of those ten words.
    const std::initializer_list<int> placeable = {0xCDD7, 0x9AC6, 0, 0, 0, 200, 100, 96, 0, 0};
    int checksum = 0;
    for (const int value : placeable)
        checksum ^= value;
    words(placeable);
    words({checksum});
    // Header: memory metafile, 9 words, version 3.0, 24 words in all, no objects, largest
    // record 7 words, no parameters.
    words({1, 9, 0x0300, 24, 0, 0, 7, 0, 0});
    words({5, 0, 0x020C, 100, 200});         // SETWINDOWEXT height, width
    words({7, 0, 0x041B, 80, 180, 20, 20});  // RECTANGLE bottom, right, top, left
    words({3, 0, 0x0000});                   // EOF
    return bytes;
}

} // namespace testdata
