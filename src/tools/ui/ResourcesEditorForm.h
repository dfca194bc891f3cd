#pragma once
// The "Orvandale Resources Editor": the program's own UI texts from the data folder's
// "Orvandale.lng", one row per message number, edited in a memo, saved as a whole file (the
// file on disk stays whole until the new one is complete) and exchanged as language archives.
// Shown modally; when it is gone the main window applies the texts again. UI thread only.
#include "shell/MessageFile.h"
#include "shell/ui/TjxChildForm.h"

#include <QTimer>

class QComboBox;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tools {

class ResourcesEditorForm final : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 25;
    // The value role of a row: the four bytes stored before its text.
    static constexpr int ValueRole = Qt::UserRole + 1;

    // Edits the open file; the list fills shortly after the window shows.
    explicit ResourcesEditorForm(shell::MessageFile& file, QWidget* parent = nullptr);
    int GetWindowKind() const override { return WindowKind; }
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    void LoadMessages();
    bool SaveChanges();
    bool ExportArchive(const QString& path);
    bool ImportArchive(const QString& path);
    // Appends an empty row numbered by its position and selects it (the Insert key).
    void AppendRow();
    void SelectNextRow();
    std::vector<shell::MessageFile::Message> messages() const;
    quint8 charset() const;

    QTreeWidget* list() const { return m_list; }
    QPlainTextEdit* memo() const { return m_memo; }
    QComboBox* charsetCombo() const { return m_charsets; }
    QAction* saveAction() const { return objectAction(QStringLiteral("tbSave")); }
    bool isLoaded() const { return m_loaded; }

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelectedText();
    void memoChanged();
    void charsetChosen();
    void exportClicked();
    void importClicked();
    void setUnsaved(bool unsaved);
    QTreeWidgetItem* addRow(const QString& text, quint32 value);

    shell::MessageFile& m_file;
    QTreeWidget* m_list = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QComboBox* m_charsets = nullptr;
    QTimer m_loadTimer;
    bool m_showingText = false;
    bool m_loaded = false;
};

// Opens the data folder's copy of "Orvandale.lng" (copying the installed one, or creating an
// empty file, when there is none) in the editor, shown modally; when the editor closes the
// main window's menus take the texts again.
ResourcesEditorForm* ShowResourcesEditor();

} // namespace tools
