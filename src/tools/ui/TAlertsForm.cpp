/*
 * Collects event arrivals as rows of a sortable list and writes them to a text file on request.
 * The constructor records the window in a guarded pointer and registers a receiver, through which
 * arrivals reach AddEvent. The list holds the records: rows() reads them back from the cell texts,
 * and SaveEvents passes them to the writer. ShowEventAlerts reuses the recorded window or creates
 * one, and the destructor withdraws the receiver.
 */
#include "TAlertsForm.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoListView.h"
#include "shell/EventAlertReceiver.h"
#include "shell/ui/ShellWindowServices.h"
#include "kito/ui/FileDialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTime>

namespace tools {

namespace {
// QPointer turns null by itself when the window is destroyed, so instance() never returns a
// dangling pointer. It is returned by reference because the constructor assigns through it.
QPointer<TAlertsForm>& alertsWindow()
{
    static QPointer<TAlertsForm> window;
    return window;
}
} // namespace

TAlertsForm::TAlertsForm(QWidget* parent) : shell::TjxChildForm(parent)
{
    // Closing destroys the window and its rows, so the next ShowEventAlerts starts with an empty
    // list.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Event Alerts"));
    SetObjectName(QStringLiteral("Event Alerts"));
    // A header click sorts the arrivals; the time and the count sort by value.
    m_list = new kito::TkitoListView(this);
    m_list->setObjectName(QStringLiteral("AlertsL"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->SetColumns({QStringLiteral("Database"), QStringLiteral("Time"), QStringLiteral("Event"),
                        QStringLiteral("Count")});
    m_list->SetStriply(true);
    m_list->setColumnWidth(0, 170);
    m_list->setColumnWidth(2, 250);
    m_list->SetColumnAlignment(1, Qt::AlignHCenter);
    m_list->SetColumnAlignment(3, Qt::AlignHCenter);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&Clear Events"), this, &TAlertsForm::ClearEvents)->setObjectName("ClearEventsA");
    menu->addAction(QStringLiteral("&Save Events"), this, &TAlertsForm::SaveEvents)->setObjectName("SaveEventsA");
    // For a scroll area Qt gives this position in viewport coordinates; mapping it through the
    // list itself would shift the menu by the header's height.
    connect(m_list, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(m_list->viewport()->mapToGlobal(at)); });
    setCentralWidget(m_list);
    resize(640, 300);
    playSound = [] { shell::PlaySoundEvent(QStringLiteral("event")); };
    alertsWindow() = this;
    shell::setEventAlertReceiver([this](const QString& database, const QString& event, int count) {
        AddEvent(database, event, count);
    });
}

// The guarded pointer still names this window here, because Qt clears it only in the base class
// destructors.
TAlertsForm::~TAlertsForm()
{
    // Only the program's one alerts window hands the receiver back.
    if (alertsWindow() == this)
        shell::setEventAlertReceiver({});
}

TAlertsForm* TAlertsForm::instance() { return alertsWindow(); }

void TAlertsForm::AddEvent(const QString& database, const QString& event, int count)
{
    QTreeWidgetItem* item = m_list->AddItem(
        {database, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), event, QString::number(count)});
    // The time sorts in the order of arrival: after midnight, or twice in one second, too.
    kito::TkitoListView::SetSortKey(item, 1, ++m_arrivals);
    // Compared as text, 10 would come before 9; the numeric key puts 9 first.
    kito::TkitoListView::SetSortKey(item, 3, count);
    if (isVisible() && playSound)
        playSound();
}

// Follows the list's present order, and toInt undoes the QString::number of AddEvent.
QList<EventAlertRow> TAlertsForm::rows() const
{
    QList<EventAlertRow> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2), item->text(3).toInt()});
    }
    return rows;
}

void TAlertsForm::ClearEvents() { m_list->clear(); }

void TAlertsForm::SaveEvents()
{
    kito::FileDialog dialog(this, QStringLiteral("Save Events"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString error;
    if (!SaveEventAlerts(dialog.selectedFiles().first(), rows(), &error))
        kito::ShowErrorMsg(error);
}

TAlertsForm* ShowEventAlerts()
{
    TAlertsForm* window = TAlertsForm::instance();
    if (!window)
        window = new TAlertsForm;
    window->show();
    window->bringToFront();
    return window;
}

} // namespace tools
