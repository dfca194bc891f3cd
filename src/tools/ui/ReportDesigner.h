#pragma once
// "Design": edits a report template as text beside a preview that follows the text (after a
// short pause) and saves it where its owner says (the data folder, a file, a database row).
// A template that cannot be read shows why in place of the preview, and so does a query that
// reads nothing because it was refused or no database is connected; a failed save keeps the
// window open with the text and says so. Closing it with unsaved edits asks first, as every
// editor does: Yes saves (and stays open when the save fails), No drops them, Cancel stays.
// Deleted when closed.
#include "kito/Result.h"
#include "model/DatabaseWindow.h"
#include "tools/ReportTemplate.h"

#include <QMainWindow>

#include <functional>

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QTextBrowser;
class QTimer;

namespace model {
class TjxDatabase;
}

namespace tools {

class ReportDesigner : public QMainWindow, public model::DatabaseWindow {
    Q_OBJECT
public:
    // The report's HTML; what kept it from showing its rows (a query refused, no database) goes
    // to `problems`, which the status line shows.
    using Preview = std::function<QString(const ReportTemplate& layout, QStringList& problems)>;
    using Save = std::function<kito::Result<>(const QString& text)>;

    ReportDesigner(const QString& title, const QString& text, Preview preview, Save save, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // The database the preview reads: a disconnect, an unregister, a drop or the quit asks the
    // designer first, as its own close does, and a Cancel keeps the database.
    void holdDatabase(model::TjxDatabase* database);

    // DatabaseWindow.
    int windowKind() const override { return 15; }
    bool requestClose() override { return close(); }
    bool isActiveWindow() const override { return QWidget::isActiveWindow(); }
    bool isMinimized() const override { return QWidget::isMinimized(); }
    void bringToFront() override;
    QString windowCaption() const override { return windowTitle(); }

    QPlainTextEdit* editor() const { return m_editor; }
    QTextBrowser* preview() const { return m_preview; }
    QLabel* status() const { return m_status; }
    // Rebuilds the preview from the text now.
    void refresh();
    // Saves through the owner's save; true on success.
    bool save();
    // The text differs from what was loaded or last saved.
    bool isModified() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateTitle();
    void letDatabaseGo();

    QString m_title;
    // The text as loaded or last saved.
    QString m_savedText;
    QPlainTextEdit* m_editor;
    QTextBrowser* m_preview;
    QLabel* m_status;
    QTimer* m_pause;
    Preview m_previewBuilder;
    Save m_save;
    model::TjxDatabase* m_database = nullptr;
};

} // namespace tools
