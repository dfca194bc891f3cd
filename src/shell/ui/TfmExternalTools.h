#pragma once
// The "External Tools" dialog and its "New External Tool" / "Edit External Tool Info" dialog.
// The list works on copies of the tools; only OK replaces the submenu's items.
#include "TjxDialogForm.h"

#include "shell/ExternalTools.h"

class QKeySequenceEdit;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace kito {
class TkitoBitBtn;
class TkitoDirectoryEdit;
class TkitoEdit;
class TkitoFilenameEdit;
} // namespace kito

namespace shell {

class TSingleListFrame;

class TfmAddExtTool : public TjxDialogForm {
    Q_OBJECT
public:
    // `otherTitles`: the titles of the other tools, which this one must not take.
    TfmAddExtTool(const QString& caption, const QStringList& otherTitles, QWidget* parent = nullptr);

    void setTool(const TExternalToolInfo& tool);
    TExternalToolInfo tool() const;

    kito::TkitoEdit* TitleE = nullptr;
    kito::TkitoFilenameEdit* ProgramE = nullptr;
    kito::TkitoDirectoryEdit* WorkDirE = nullptr;
    kito::TkitoEdit* ParamsE = nullptr;
    QKeySequenceEdit* ShortCutE = nullptr;
    kito::TkitoBitBtn* bOK = nullptr;
    kito::TkitoBitBtn* bCancel = nullptr;

    // A title another tool has, or one the file cannot hold, is refused with a message.
    void accept() override;

private:
    void updateOK();
    QStringList m_otherTitles;
};

class TfmExternalTools : public TjxDialogForm {
    Q_OBJECT
public:
    explicit TfmExternalTools(QWidget* parent = nullptr);

    void setTools(const QList<TExternalToolInfo>& tools);
    QList<TExternalToolInfo> tools() const;
    TSingleListFrame* ToolsFm() const { return m_frame; }

    void aAddToolExecute();
    void aEditToolExecute();
    void aDeleteToolExecute();

    QPushButton* AddB = nullptr;
    QPushButton* EditB = nullptr;
    QPushButton* DeleteB = nullptr;

private:
    QListWidgetItem* addEntry(const TExternalToolInfo& tool);
    void showEntry(QListWidgetItem* entry, const TExternalToolInfo& tool);
    QStringList titlesExcept(const QListWidgetItem* entry) const;
    void updateActions();

    TSingleListFrame* m_frame = nullptr;
};

// Adds a tool through the "New External Tool" dialog; false when cancelled.
bool AddExternalTool(TExternalToolInfo& tool, const QStringList& otherTitles);
// Edits the tool in place; false (the tool untouched) when cancelled.
bool EditExternalTool(TExternalToolInfo& tool, const QStringList& otherTitles);
// Runs the dialog on the submenu's tools; on OK rebuilds the submenu. True on OK.
bool ShowExternalToolsDialog(QMenu& submenu);

} // namespace shell

Q_DECLARE_METATYPE(shell::TExternalToolInfo)
