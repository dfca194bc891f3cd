/*
 * Builds the find dialog and turns Find Next into the findNext signal carrying the typed text,
 * leaving the search to whoever is connected; the dialog stays open for the next press.
 */
#include "ExplorerFindDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace shell {

ExplorerFindDialog::ExplorerFindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindD"));
    setWindowTitle(QStringLiteral("Find"));
    auto* layout = new QHBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    layout->addWidget(label);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(m_text);
    layout->addWidget(m_text, 1);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* next = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("FindNextB"));
    next->setDefault(true);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(next, &QPushButton::clicked, this, [this] { findNextClicked(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_text, &QLineEdit::textChanged, next, [next](const QString& text) { next->setEnabled(!text.isEmpty()); });
    // textChanged does not fire for the empty field the dialog starts with, so the button is
    // disabled by hand.
    next->setEnabled(false);
}

QString ExplorerFindDialog::text() const
{
    return m_text->text();
}

void ExplorerFindDialog::setText(const QString& text)
{
    m_text->setText(text);
    // Selected, so that typing replaces the old text.
    m_text->selectAll();
}

void ExplorerFindDialog::findNextClicked()
{
    // The button is disabled for an empty text, but a direct call gets here too, so the text is
    // tested again.
    if (!m_text->text().isEmpty())
        emit findNext(m_text->text());
}

} // namespace shell
