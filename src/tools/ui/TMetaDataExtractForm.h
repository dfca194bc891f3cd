#pragma once
// The "Extract Metadata Expert": a connected database, the objects to script (all, or chosen
// kind by kind), the tables whose rows go along and the options; the script (creation or drop)
// goes to a file or, through a private temporary file, to the script window. The extraction
// runs on a background connection of its own, with progress labels fed by queued calls and a
// Stop that ends it between objects and rows; a stopped or failed run writes no file.
#include "shell/ui/TJXExpertForm.h"
#include "tools/ExtractWizardRules.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace kito {
class TkitoFilenameEdit;
}

namespace model {
class BackgroundConnection;
struct BackgroundError;
class TjxDatabase;
}

namespace tools {

class TSelectObjectsFrame;

class TMetaDataExtractForm : public shell::TJXExpertForm {
    Q_OBJECT
public:
    explicit TMetaDataExtractForm(QWidget* parent = nullptr);
    ~TMetaDataExtractForm() override;

    void SetDatabase(model::TjxDatabase* database);
    model::TjxDatabase* Database() const { return m_database; }
    QComboBox* DatabasesCombo() const { return m_databases; }

    QCheckBox* MetadataBox() const { return m_metadata; }
    QCheckBox* DataBox() const { return m_data; }
    // Script target: true "Save to file", false "Automatically load to Script Editor".
    void SetSaveToFile(bool save);
    bool SaveToFile() const;
    QLineEdit* FileNameE() const;
    QCheckBox* ExtractAllBox() const { return m_extractAll; }
    QComboBox* KindCombo() const { return m_kinds; }
    QTimer* KindTimer() const { return m_timer; }
    TSelectObjectsFrame* ObjectsFrame() const { return m_objectsFrame; }
    TSelectObjectsFrame* DataTablesFrame() const { return m_tablesFrame; }
    QCheckBox* CreateDatabaseBox() const { return m_createDatabase; }
    QCheckBox* PasswordBox() const { return m_password; }
    QCheckBox* DropBox() const { return m_drop; }
    QCheckBox* GeneratorsBox() const { return m_generators; }
    QCheckBox* DescriptionsBox() const { return m_descriptions; }
    QCheckBox* PrivilegesBox() const { return m_privileges; }
    QCheckBox* LoadScriptBox() const { return m_loadScript; }
    QSpinBox* CommitAfterE() const { return m_commitAfter; }
    QPushButton* StopB() const { return m_stop; }
    QList<QLabel*> ProgressLabels() const { return {m_progress[0], m_progress[1], m_progress[2]}; }
    ExtractPage CurrentPage() const;

    // The choices of the boxes and frames as the run takes them.
    ExtractChoices Choices() const;
    bool isRunning() const { return m_running; }
    // The file of the last run (the temporary one for the script window).
    QString LastFileName() const { return m_lastFile; }
    void ExtractClick();
    void StopClick();

signals:
    // A run has ended: written, or with the error (stopped: `stopped` set).
    void extractionFinished(bool ok, bool stopped, const QString& message);

private:
    QWidget* makeTypePage();
    QWidget* makeObjectsPage();
    QWidget* makeTablesPage();
    QWidget* makeOptionsPage();
    void addProgressPanel();
    void RebuildSteps();
    void EnterPage();
    void updateDropRule();
    void UpdateActions();
    void updateStartFolder();
    void showProgress(int label, const QString& text);
    void runFinished(bool ok, bool stopped, const QString& message, const QStringList& notWritten = {});
    bool prepareTarget(QString& fileName);

    model::TjxDatabase* m_database = nullptr;
    QComboBox* m_databases = nullptr;
    QCheckBox* m_metadata = nullptr;
    QCheckBox* m_data = nullptr;
    QButtonGroup* m_target = nullptr;
    kito::TkitoFilenameEdit* m_fileName = nullptr;
    QWidget* m_fileRow = nullptr;
    QCheckBox* m_extractAll = nullptr;
    QWidget* m_objectsPanel = nullptr;
    QComboBox* m_kinds = nullptr;
    QTimer* m_timer = nullptr;
    TSelectObjectsFrame* m_objectsFrame = nullptr;
    TSelectObjectsFrame* m_tablesFrame = nullptr;
    QCheckBox* m_createDatabase = nullptr;
    QCheckBox* m_password = nullptr;
    QCheckBox* m_drop = nullptr;
    QCheckBox* m_generators = nullptr;
    QCheckBox* m_descriptions = nullptr;
    QCheckBox* m_privileges = nullptr;
    QCheckBox* m_loadScript = nullptr;
    QSpinBox* m_commitAfter = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_progress[3] = {};
    QWidget* m_pageWidgets[4] = {};
    bool m_running = false;
    QString m_lastFile;
    // The last run writes a private temporary file (for the script window), not the user's.
    bool m_lastFileTemporary = false;
    std::unique_ptr<model::BackgroundConnection> m_connection;
    quint64 m_job = 0;
};

// The wizard on the database (connected), else on the database in use.
void ShowExtractMetadataWizard(model::TjxDatabase* database = nullptr);

} // namespace tools
