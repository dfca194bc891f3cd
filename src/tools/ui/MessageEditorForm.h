#pragma once
// The "Orvandale Interbase Messages Editor": the server's message file as a list of numbered
// texts that the user changes, reverts, searches, exchanges as text and saves back in the
// server's bucketed format (the previous file kept as ".ori"). One window at a time; it asks
// before closing with unsaved changes. UI thread only.
#include "shell/ui/TjxChildForm.h"
#include "tools/MessageEditorRules.h"

#include <QPointer>

class QMenu;
class QTableView;

namespace tools {

class MessageRowsModel;
class MessageFindDialog;

class MessageEditorForm final : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 19;
    static MessageEditorForm* instance();

    explicit MessageEditorForm(QWidget* parent = nullptr);
    ~MessageEditorForm() override;
    int GetWindowKind() const override { return WindowKind; }
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    // The commands behind the toolbar and the popup menu, without their file dialogs; each
    // reports its own errors and answers whether it did its work.
    bool OpenMessages(const QString& path);
    bool SaveMessages();
    bool ExportMessages(const QString& path);
    bool ImportMessages(const QString& path);
    // Stores an escaped text as the row's current text, as the text dialog's OK does.
    void ChangeText(int row, const QString& escaped);
    void RevertSelected();
    void ToggleNumberBase();
    bool Search(const MessageFindOptions& options);
    bool FindNext();
    // The range error for a typed number, or empty after showing its row.
    QString GoTo(const QString& typed);
    void UpdateCommands();

    QTableView* list() const { return m_list; }
    const std::vector<ServerMessageRow>& rows() const;
    QString fileName() const { return m_path; }
    bool isSaved() const { return m_saved; }
    bool isHexadecimal() const { return m_hexadecimal; }
    int selectedRow() const;
    void ShowRow(int row);
    QAction* command(const QString& name) const { return objectAction(name); }
    QMenu* popupMenu() const { return m_popup; }

protected:
    bool FormCloseQuery() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& hint, const QString& caption,
                        const QKeySequence& shortcut, void (MessageEditorForm::*run)());
    void openClicked();
    void saveClicked();
    void revertClicked() { RevertSelected(); }
    void goToClicked();
    void findClicked();
    void findNextClicked() { FindNext(); }
    void exportClicked();
    void importClicked();
    void editSelected();
    void setTotalStatus();

    MessageRowsModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QMenu* m_popup = nullptr;
    QPointer<MessageFindDialog> m_find;
    MessageFindOptions m_lastSearch;
    int m_lastFound = -1;
    QString m_path;
    QByteArray m_header;
    bool m_saved = true;
    bool m_hexadecimal = false;
};

// Brings the editor to the front, or creates and shows it.
MessageEditorForm* ShowServerMessagesEditor();

} // namespace tools
