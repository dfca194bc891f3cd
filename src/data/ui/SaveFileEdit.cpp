/*
 * Pairs a line edit with a button that runs a modal file dialog. Title, filter, suffix and mode
 * are read at each click, so setDialog() and setOpenDialog() act from the next click on.
 */
#include "SaveFileEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace data {

SaveFileEdit::SaveFileEdit(QWidget* parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Browse"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    layout->addWidget(browse);
    setFocusProxy(m_edit);
    connect(browse, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this, m_title, m_edit->text(), m_filter);
        dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (m_open)
            dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(m_suffix);
        // The dialog emits this signal only when it is accepted, so cancelling leaves the edit's
        // text as it was.
        connect(&dialog, &QFileDialog::fileSelected, m_edit, &QLineEdit::setText);
        dialog.exec();
    });
}

void SaveFileEdit::setDialog(const QString& title, const QString& filter, const QString& defaultSuffix)
{
    m_title = title;
    m_filter = filter;
    m_suffix = defaultSuffix;
}

} // namespace data
