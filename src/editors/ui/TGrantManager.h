#pragma once
// "Grant Manager": the privileges of one database as a grid of cells. General mode picks a
// grantee (user, role, view, trigger, procedure) on the left and lists every table, view and
// procedure; object mode lists the possible grantees of one object. Every click sends one
// GRANT or REVOKE at once; a refusal shows the server's message and the cell stays as it was.
// General mode also saves, loads and applies grant templates. One window at most; it deletes
// itself when closed. UI thread only.
#include "editors/GrantGridModel.h"
#include "editors/GrantSession.h"
#include "editors/TGrantTemplate.h"
#include "shell/ui/TjxChildForm.h"

#include <QElapsedTimer>
#include <QPersistentModelIndex>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;

class QMouseEvent;

namespace editors {

class GrantFilterProxy;

class TGrantManager : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 17;

    // Brings an open grant manager to the front, or opens one in general mode.
    static TGrantManager* ShowGrantManager(model::TjxDatabase* database);
    // Closes an open one and opens a new one on the object (a table, view or procedure).
    static TGrantManager* ShowObjectGrants(const QString& objectName, GrantKind objectKind,
                                           model::TjxDatabase* database);
    static TGrantManager* instance() { return s_instance; }

    ~TGrantManager() override;

    int GetWindowKind() const override { return WindowKind; }
    void SetDatabase(model::TjxDatabase* database) override;
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    bool objectMode() const { return m_objectMode; }
    GrantGridModel& grid() { return m_grid; }
    GrantFilterProxy& proxy() { return *m_proxy; }
    QTableView* view() const { return m_view; }
    GrantSession* session() const { return m_session.get(); }
    const TGrantTemplate& activeTemplate() const { return m_template; }

    // Grantee list of general mode: 0 users, 1 roles, 2 views, 3 triggers, 4 procedures.
    void SetViewType(int index);
    void SelectGrantee(const QString& name);
    // Reads the privileges of the grantee or object into the cells.
    void LoadPrivileges();
    // Re-applies the filters of the right panel.
    void ApplyFilter();

    // A cell by its shown row and privilege column (0 SEL ... 5 REF): grant when asked, revoke
    // when not, and toggle (as Space) when nothing is said.
    void GrantOrRevokeCell(int shownRow, int column, std::optional<bool> grant, bool withGrantOption);
    // Every shown row, the privilege column or all (-1); or the current row only.
    void GrantAllRows(int column, bool withGrantOption);
    void RevokeAllRows(int column);
    void GrantRow(int shownRow, bool withGrantOption);
    void RevokeRow(int shownRow);
    void Sort(Qt::SortOrder order);

    // Templates: every shown row into the file; the file into the active template.
    bool SaveTemplate(const QString& fileName);
    bool LoadTemplate(const QString& fileName);
    void ApplyToCurrentUser();
    void ApplyToListOfUsers();
    void ApplyTemplate(const QStringList& grantees);

    QComboBox* viewTypeCombo() const { return m_viewType; }
    QComboBox* grantsOnCombo() const { return m_grantsOn; }
    QCheckBox* grantedOnlyBox() const { return m_grantedOnly; }
    QLineEdit* filterEdit() const { return m_filter; }
    QListWidget* granteeList() const { return m_objects; }
    QGroupBox* templatesGroup() const { return m_templates; }

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The mouse on the grid: true when it was a click on a privilege box, taken here.
    bool handleBoxClick(QMouseEvent& mouse);

private:
    explicit TGrantManager(bool objectMode);
    void buildControls();
    QWidget* buildTemplatesGroup();
    void fillDatabases();
    void loadUserNames();
    void fillGranteeList();
    void fillRows();
    GrantKind listKind() const;
    int sourceRow(int shownRow) const;
    void runCell(int sourceRow, GrantPrivilege privilege, bool grant, bool withGrantOption);
    void showFailure(const kito::Result<>& result);
    void popupRowMenu(const QPoint& at, int column, bool allRows);
    void popupCellMenu(const QPoint& at, const QModelIndex& index);
    void grantsOnChanged();

    static TGrantManager* s_instance;

    const bool m_objectMode;
    GrantGridModel m_grid;
    GrantFilterProxy* m_proxy = nullptr;
    std::unique_ptr<GrantSession> m_session;
    TGrantTemplate m_template;
    QStringList m_userNames;
    QString m_objectName;
    GrantKind m_objectKind = GrantKind::Table;
    QTableView* m_view = nullptr;
    // The privilege box a left button went down on: its release on the same box is a click.
    QPersistentModelIndex m_pressedBox;
    // The box the last click changed, and when: the double click that follows changes it once.
    QPersistentModelIndex m_lastChangedBox;
    QElapsedTimer m_sinceLastChange;
    QComboBox* m_databases = nullptr;
    QWidget* m_databasesPanel = nullptr;
    QWidget* m_leftPanel = nullptr;
    QComboBox* m_viewType = nullptr;
    QListWidget* m_objects = nullptr;
    QLabel* m_rightHeader = nullptr;
    QComboBox* m_grantsOn = nullptr;
    QCheckBox* m_grantedOnly = nullptr;
    QLineEdit* m_filter = nullptr;
    QGroupBox* m_templates = nullptr;
    QLabel* m_activeTemplate = nullptr;
    QToolButton* m_applyB = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace editors
