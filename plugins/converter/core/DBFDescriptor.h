#pragma once
// One field descriptor of a dBase table file, as read from its 32 bytes; the position is the
// field's offset inside the record, the deletion flag being byte 0. The name is read in the
// table's code page from the bytes the file stores.
#include <QByteArray>
#include <QString>

namespace converter {

struct DBFDescriptor {
    QString name;
    char type = 'C';
    int position = 1;
    int length = 0;
    int decimals = 0;
    quint8 lastByte = 0;
    QByteArray storedName;
    // A B field of a Visual FoxPro table (version 0x30 to 0x32) holds a double in its eight
    // bytes, not a memo block number.
    bool binaryDouble = false;
};

} // namespace converter
