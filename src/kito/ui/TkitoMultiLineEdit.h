#pragma once
// The several-line form of the flat edit: the same flat frame and linked-label highlight;
// Enter and Esc stay in the box; while unfocused every line is shown through DisplayFormat
// (and OnGetDisplayText, line by line).
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

namespace kito {

class TkitoLabel;

class TkitoMultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TkitoMultiLineEdit(QWidget* parent = nullptr);

    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format);
    TkitoLabel* LightLabel() const;
    void SetLightLabel(TkitoLabel* label);
    // The lines shown while the box has no focus.
    QString GetDisplayText() const;
    void Undo();

    std::function<void(QString& displayText)> OnGetDisplayText;

signals:
    void Undone();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_displayFormat;
    QPointer<TkitoLabel> m_lightLabel;
    bool m_mouseInside = false;
};

} // namespace kito
