#include "TAlertsForm.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/EventAlertReceiver.h"
#include "shell/ui/ShellWindowServices.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTime>
#include <QTreeWidget>

namespace tools {

namespace {
QPointer<TAlertsForm>& alertsWindow()
{
    static QPointer<TAlertsForm> window;
    return window;
}
} // namespace

TAlertsForm::TAlertsForm(QWidget* parent) : shell::TjxChildForm(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Event Alerts"));
    SetObjectName(QStringLiteral("Event Alerts"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("AlertsL"));
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHeaderLabels({QStringLiteral("Database"), QStringLiteral("Time"), QStringLiteral("Event"),
                             QStringLiteral("Count")});
    m_list->setColumnWidth(0, 170);
    m_list->setColumnWidth(2, 250);
    m_list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    m_list->headerItem()->setTextAlignment(3, Qt::AlignCenter);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&Clear Events"), this, &TAlertsForm::ClearEvents)->setObjectName("ClearEventsA");
    menu->addAction(QStringLiteral("&Save Events"), this, &TAlertsForm::SaveEvents)->setObjectName("SaveEventsA");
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

TAlertsForm::~TAlertsForm()
{
    // Only the program's one alerts window hands the receiver back.
    if (alertsWindow() == this)
        shell::setEventAlertReceiver({});
}

TAlertsForm* TAlertsForm::instance() { return alertsWindow(); }

void TAlertsForm::AddEvent(const QString& database, const QString& event, int count)
{
    auto* item = new QTreeWidgetItem(m_list, {database, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                                              event, QString::number(count)});
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setTextAlignment(3, Qt::AlignCenter);
    if (isVisible() && playSound)
        playSound();
}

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
    QFileDialog dialog(this, QStringLiteral("Save Events"));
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
