/*
 * Builds a small modal dialog that shows a statement and the error it raised in two read-only
 * boxes, and waits until the user dismisses it. The constructor lays the boxes out empty; setTexts
 * fills them afterwards, so it is called before exec.
 */
#include "TDBErrorForm.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TDBErrorForm::TDBErrorForm(QWidget* parent)
    : QDialog(parent), m_sqlMemo(new QPlainTextEdit(this)), m_errorMemo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("DBErrorForm"));
    setWindowTitle(QStringLiteral("Database Error"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_sqlMemo->setObjectName(QStringLiteral("SQLMemo"));
    m_sqlMemo->setReadOnly(true);
    m_sqlMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_errorMemo->setObjectName(QStringLiteral("ErrorMemo"));
    m_errorMemo->setReadOnly(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("bRollback"));
    close->setDefault(true);
    // Escape and the title bar's close button also end a QDialog through reject, so this button
    // gives the same result as they do.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("SQL Text:"), this));
    layout->addWidget(m_sqlMemo, 2);
    layout->addWidget(new QLabel(QStringLiteral("Error Message:"), this));
    layout->addWidget(m_errorMemo, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    resize(560, 420);
}

void TDBErrorForm::setTexts(const QString& sqlText, const QString& errorText)
{
    // Plain text keeps an SQL condition such as a < b from being read as markup.
    m_sqlMemo->setPlainText(sqlText);
    m_errorMemo->setPlainText(errorText);
}

void ShowDatabaseErrorDialog(const QString& sqlText, const QString& errorText)
{
    TDBErrorForm form;
    form.setTexts(sqlText, errorText);
    form.exec();
}

} // namespace shell
