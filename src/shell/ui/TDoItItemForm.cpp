/*
 * Edits the values of one to-do item in a dialog and hands them back as a new TjxToDoItem; the
 * item passed to setItem is not altered. The caller constructs the form for adding or editing,
 * gives it a database if browsing is wanted, fills the fields with setItem and reads item()
 * afterwards. The category box doubles as the working copy of the known names: the constructor
 * loads them, keepTypedCategory adds to them and done writes them back.
 */
#include "TDoItItemForm.h"
#include "HelpContexts.h"
#include "TOkCancelFrame.h"
#include "TSelectObjectFrame.h"
#include "model/TjxDatabase.h"
#include "kito/ui/HistoryCombo.h"
#include "kito/ui/TkitoBitBtn.h"
#include "shell/ToDoCategories.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtDebug>

namespace shell {

TDoItItemForm::TDoItItemForm(Mode mode, const QString& folder, const QString& userName, QWidget* parent)
    : TjxDialogForm(parent)
    , m_mode(mode)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("DoItItemForm"));
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Add To-Do Item") : QStringLiteral("Edit To-Do Item"));
    SetHelpContext(this, ToDoHelpContext);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("TextM"));
    form->addRow(QStringLiteral("Text"), m_text);
    m_priority = new QSpinBox(this);
    m_priority->setObjectName(QStringLiteral("PriorityE"));
    // The full qint16 range, so the cast in item() cannot change the number.
    m_priority->setRange(-32768, 32767);
    form->addRow(QStringLiteral("Priority"), m_priority);
    m_user = new QLineEdit(userName, this);
    m_user->setObjectName(QStringLiteral("UserE"));
    form->addRow(QStringLiteral("User Name"), m_user);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("CategoryCB"));
    m_category->setEditable(true);
    m_category->setInsertPolicy(QComboBox::NoInsert);
    kito::KeepTypedText(m_category);
    m_category->addItems(LoadToDoCategories(folder));
    // Adding the names selects the first one; the text is cleared so that a new item starts
    // without a category.
    m_category->setCurrentText(QString());
    form->addRow(QStringLiteral("Category"), m_category);
    auto* objectRow = new QHBoxLayout;
    m_object = new QLineEdit(this);
    m_object->setObjectName(QStringLiteral("ObjectE"));
    m_browse = new QPushButton(QStringLiteral("B&rowse"), this);
    m_browse->setObjectName(QStringLiteral("BrowseB"));
    // Stays off until setDatabase is given a connected database.
    m_browse->setEnabled(false);
    connect(m_browse, &QPushButton::clicked, this, &TDoItItemForm::browse);
    objectRow->addWidget(m_object, 1);
    objectRow->addWidget(m_browse);
    form->addRow(QStringLiteral("Object Name"), objectRow);
    layout->addLayout(form);
    m_buttons = new TOkCancelFrame(this);
    layout->addWidget(m_buttons);
    // Leaving the category box keeps a name typed into it.
    connect(m_category->lineEdit(), &QLineEdit::editingFinished, this, &TDoItItemForm::keepTypedCategory);
    resize(420, 320);
}

void TDoItItemForm::setDatabase(model::TjxDatabase* database)
{
    m_database = database;
    m_browse->setEnabled(database && database->IsConnected());
}

void TDoItItemForm::browse()
{
    QString name;
    int objectType = -1;
    if (m_database && m_database->IsConnected() && BrowseObject(m_database, name, objectType, this) && !name.isEmpty())
        m_object->setText(name);
}

void TDoItItemForm::setItem(const model::TjxToDoItem& item)
{
    if (m_mode == Mode::Edit) {
        // The editor hands its lines back joined by LF: the item's CR LF (or CR) comes back.
        const qsizetype at = item.text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        // The first break found decides for the whole text: in "a\r\nb" it is at 1, mid(1, 2) is
        // CR LF, and so CR LF is kept. Text without a break gets LF.
        m_lineBreak = at < 0 || item.text[at] == u'\n' ? QStringLiteral("\n")
            : item.text.mid(at, 2) == QLatin1String("\r\n") ? QStringLiteral("\r\n")
                                                               : QStringLiteral("\r");
        m_text->setPlainText(item.text);
        m_user->setText(item.userName);
    }
    m_priority->setValue(item.priority);
    m_category->setCurrentText(item.category);
    m_object->setText(item.objectName);
}

model::TjxToDoItem TDoItItemForm::item() const
{
    model::TjxToDoItem item;
    // In add mode m_lineBreak is still LF, so the text passes through unchanged.
    item.text = m_text->toPlainText().replace(u'\n', m_lineBreak);
    item.priority = qint16(m_priority->value());
    item.userName = m_user->text();
    item.category = m_category->currentText();
    item.objectName = m_object->text();
    return item;
}

void TDoItItemForm::keepTypedCategory()
{
    const QString typed = m_category->currentText();
    QStringList names;
    for (int i = 0; i < m_category->count(); ++i)
        names << m_category->itemText(i);
    // A longer list means that the name was new, and its last entry is then the one to add; an
    // equal length means there is nothing to add.
    const QStringList kept = WithToDoCategory(names, typed);
    if (kept.size() != names.size())
        m_category->addItem(kept.last());
    // Adding to an empty box selects the new entry, so the typed text is set again to leave the
    // field as the user had it.
    m_category->setCurrentText(typed);
}

void TDoItItemForm::done(int result)
{
    // The dialog can be closed by a key while the category box still has the focus, so the name is
    // taken here too, before the list is collected.
    keepTypedCategory();
    QStringList names;
    for (int i = 0; i < m_category->count(); ++i)
        names << m_category->itemText(i);
    QString error;
    // A failed save is only logged: the dialog still closes with its result.
    if (!SaveToDoCategories(m_folder, names, error))
        qWarning().noquote() << error;
    TjxDialogForm::done(result);
}

} // namespace shell
