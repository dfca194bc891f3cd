#pragma once
// The calculator dialog: a display and 31 flat buttons over the engine. Keys and buttons go
// through TkitoCalculating::SendKey, so at most one arithmetic operation waits. OK (or
// Ctrl+Enter) is refused while the display shows an error.
#include "kito/TkitoCalculating.h"

#include <QDialog>

class QAbstractButton;
class QLabel;

namespace kito {

class TkitoCalculatorForm : public QDialog {
    Q_OBJECT
public:
    explicit TkitoCalculatorForm(QWidget* parent = nullptr);

    TkitoCalculating& Engine() { return m_engine; }
    // The display as shown: the engine's text and one blank.
    QString DisplayText() const;
    // The button with that caption, or none.
    QAbstractButton* Button(const QString& caption) const;
    void SetFlatButtons(bool flat);
    void SendKey(QChar key);

public slots:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DisplayChanged();
    void addButton(const QString& caption, QChar key, int x, int y, const QColor& colour, bool bold);
    void cutDisplay();
    void copyDisplay();
    void pasteValue();

    TkitoCalculating m_engine;
    QLabel* m_display = nullptr;
};

} // namespace kito
