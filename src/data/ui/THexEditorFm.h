#pragma once
// The hexadecimal page of the BLOB editor: the dump of 16 bytes a line (offset, hex digits,
// characters) with a caret on a byte's high or low digit, or on its character. Hex digits typed
// in the hex column and characters typed in the character column change the bytes (Insert
// switches between inserting and overwriting); Tab moves between the columns; Delete and
// Backspace remove a byte. Only the visible lines are painted, so large values scroll freely.
#include "data/BlobContent.h"

#include <QAbstractScrollArea>

namespace data {

class THexEditorFm : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit THexEditorFm(QWidget* parent = nullptr);

    BlobHexBuffer& buffer() { return m_buffer; }
    const QByteArray& bytes() const { return m_buffer.bytes(); }
    // Shows new bytes, caret at the start, not modified.
    void setBytes(const QByteArray& bytes);
    void setReadOnly(bool readOnly);
    // Whether the caret is in the character column.
    bool inCharacters() const { return m_inCharacters; }
    void setInCharacters(bool characters);
    // The whole dump as text, one line per 16 bytes.
    QString toPlainText() const;

signals:
    // The bytes changed by typing or deleting.
    void changed();
    // The caret or the mode moved.
    void cursorMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int lineHeight() const;
    int charWidth() const;
    int prefixLength() const;
    void moveTo(qsizetype offset, bool lowDigit);
    void ensureCaretVisible();
    void updateScrollRange();

    BlobHexBuffer m_buffer;
    bool m_inCharacters = false;
};

} // namespace data
