/*
 * Shows a running record count and turns Cancel, Escape and attempts to close the window into one
 * stop request. Once m_stop is set, further attempts emit nothing. The dialog stays open until
 * finish() is called; closing then deletes it through WA_DeleteOnClose, so no pointer to it may be
 * used afterwards.
 */
#include "FetchingForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace data {

FetchingForm::FetchingForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FetchingForm"));
    setWindowTitle(QStringLiteral("Fetching..."));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("0 records fetched..."), this);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(220);
    layout->addWidget(m_label);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &FetchingForm::requestStop);
}

void FetchingForm::requestStop()
{
    if (m_stop)
        return;
    m_stop = true;
    emit cancelRequested();
}

void FetchingForm::finish()
{
    // Must be set before close(), or closeEvent() would refuse to close and ask for a stop
    // instead.
    m_finished = true;
    close();
}

void FetchingForm::setRecords(qint64 records)
{
    // Rounds down to a multiple of 500, so the text changes only in steps: 499 shows 0 and 1234
    // shows 1000.
    const qint64 shown = records - records % 500;
    m_label->setText(QStringLiteral("%1 records fetched...").arg(shown));
}

QString FetchingForm::labelText() const
{
    return m_label->text();
}

void FetchingForm::closeEvent(QCloseEvent* event)
{
    // Not QDialog's, which would reject() and so keep the window open.
    if (m_finished) {
        event->accept();
        return;
    }
    event->ignore();
    requestStop();
}

void FetchingForm::reject()
{
    // Escape cancels the fetch; the window closes when the fetch has ended.
    requestStop();
}

} // namespace data
