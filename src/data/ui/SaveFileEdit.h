#pragma once
// A file-name edit with a "..." button that opens a save dialog (title, filter, default
// suffix), or an open dialog for an existing file, and puts the chosen file into the edit.
// Disabling the widget disables both parts.
#include <QWidget>

class QLineEdit;

namespace data {

class SaveFileEdit : public QWidget {
    Q_OBJECT
public:
    explicit SaveFileEdit(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    void setDialog(const QString& title, const QString& filter, const QString& defaultSuffix);
    // The button opens an open dialog that accepts existing files only.
    void setOpenDialog(bool open) { m_open = open; }

private:
    QLineEdit* m_edit = nullptr;
    QString m_title;
    QString m_filter;
    QString m_suffix;
    bool m_open = false;
};

} // namespace data
