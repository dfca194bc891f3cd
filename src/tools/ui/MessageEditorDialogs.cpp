/*
 * Provides the dialogs for editing a message's text, finding text and going to a message number.
 * The editor shows escapes as plain text and turns them back when the caller asks for the result.
 * The find and go-to dialogs share a base that fills a combo from a history file when shown, adds
 * what was typed, and saves the list when the dialog ends. Subclasses place that combo in their
 * own layout and pass only the history file's name.
 */
#include "MessageEditorDialogs.h"

#include "kito/ui/HistoryCombo.h"
#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "tools/ServerMessageFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tools {

namespace {

// Passing this length only turns the counter red; the text can still be accepted.
constexpr int LongMessage = 256;

// accept and reject are virtual, so connecting the QDialog versions still reaches an override such
// as MessageGoToDialog::accept.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

MessageTextDialog::MessageTextDialog(const QString& number, const QString& originalText, const QString& text,
                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TLocalizeEditForm"));
    setWindowTitle(QStringLiteral("Message #%1").arg(number));
    auto* layout = new QVBoxLayout(this);
    auto* original = new QPlainTextEdit(ServerMessageFile::EscapesToText(originalText), this);
    original->setObjectName(QStringLiteral("OriginalMemo"));
    original->setReadOnly(true);
    m_newText = new QPlainTextEdit(ServerMessageFile::EscapesToText(text), this);
    m_newText->setObjectName(QStringLiteral("NewMemo"));
    m_count = new QLabel(this);
    layout->addWidget(new QLabel(QStringLiteral("Original Text"), this));
    layout->addWidget(original);
    layout->addWidget(new QLabel(QStringLiteral("New Text"), this));
    layout->addWidget(m_newText);
    layout->addWidget(m_count);
    layout->addWidget(okCancel(this));
    connect(m_newText, &QPlainTextEdit::textChanged, this, &MessageTextDialog::updateCount);
    // The text was set before the signal was connected, so the first count has to be made by hand.
    updateCount();
    resize(520, 360);
}

QString MessageTextDialog::escapedText() const
{
    return ServerMessageFile::TextToEscapes(m_newText->toPlainText());
}

void MessageTextDialog::updateCount()
{
    // Counts the text as shown, before it is escaped again, in UTF-16 units: 256 is still black,
    // 257 is red.
    const int count = int(m_newText->toPlainText().size());
    m_count->setText(QStringLiteral("Total chars: %1").arg(count));
    m_count->setStyleSheet(count > LongMessage ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

HistoryDialog::HistoryDialog(const QString& historyFile, QWidget* parent)
    : kito::TkitoModalForm(parent), m_historyFile(historyFile)
{
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // The combo adds nothing by itself on Enter; addTypedText alone decides what enters the list
    // and where.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    kito::KeepTypedText(m_combo);
    // The combo's focus leaving is seen through the modal form's watch of the whole application
    // while the dialog is shown; a filter of its own would see every key a second time.
}

void HistoryDialog::addTypedText()
{
    // New text goes to the top, while text already listed stays at its place. The comparison is
    // exact, so "Abc" and "abc" are two entries. Empty text is not added, and calling this twice
    // with the same text adds it once.
    const QString typed = m_combo->currentText();
    if (!typed.isEmpty() && m_combo->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_combo->insertItem(0, typed);
    m_combo->setCurrentText(typed);
}

void HistoryDialog::showEvent(QShowEvent* event)
{
    kito::TkitoModalForm::showEvent(event);
    const QString path = kito::dataFilePath(m_historyFile);
    // Kept aside because clear() empties the edit field along with the items. When the file gives
    // no entries, the combo is left as it was.
    const QString typed = m_combo->currentText();
    const QStringList entries = LoadHistoryFile(path);
    if (!entries.isEmpty()) {
        m_combo->clear();
        m_combo->addItems(entries);
        m_combo->setCurrentText(typed);
    }
    m_combo->setFocus();
}

bool HistoryDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it still goes on to the base class, whose result is returned.
    if (watched == m_combo && event->type() == QEvent::FocusOut)
        addTypedText();
    return kito::TkitoModalForm::eventFilter(watched, event);
}

void HistoryDialog::done(int result)
{
    // Comes before the items are collected, so that text typed last is saved too. The list is
    // saved whatever `result` is, so a cancelled dialog also keeps its text.
    addTypedText();
    QStringList entries;
    for (int i = 0; i < m_combo->count(); ++i)
        entries.append(m_combo->itemText(i));
    // A history that cannot be written is not worth a message.
    SaveHistoryFile(kito::dataFilePath(m_historyFile), entries);
    kito::TkitoModalForm::done(result);
}

MessageFindDialog::MessageFindDialog(QWidget* parent) : HistoryDialog(QStringLiteral("LocalizeFind.lst"), parent)
{
    setObjectName(QStringLiteral("TfrmFind"));
    setWindowTitle(QStringLiteral("Find Text"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Text to find:"), this), 0, 0);
    layout->addWidget(m_combo, 0, 1, 1, 2);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    m_case = new QCheckBox(QStringLiteral("&Case sensitive"), options);
    m_original = new QCheckBox(QStringLiteral("Search in &original text"), options);
    optionsLayout->addWidget(m_case);
    optionsLayout->addWidget(m_original);
    // Radio buttons exclude each other within one parent, so the two group boxes let direction and
    // origin be chosen independently. Only "Backward" and "Entire scope" are kept as members,
    // since the other button of each pair is just their opposite.
    auto* direction = new QGroupBox(QStringLiteral(" Direction  "), this);
    auto* directionLayout = new QVBoxLayout(direction);
    auto* forward = new QRadioButton(QStringLiteral("Forwar&d"), direction);
    forward->setChecked(true);
    m_backward = new QRadioButton(QStringLiteral("&Backward"), direction);
    directionLayout->addWidget(forward);
    directionLayout->addWidget(m_backward);
    auto* origin = new QGroupBox(QStringLiteral(" Origin  "), this);
    auto* originLayout = new QVBoxLayout(origin);
    auto* selected = new QRadioButton(QStringLiteral("&From selected"), origin);
    selected->setChecked(true);
    m_entire = new QRadioButton(QStringLiteral("&Entire scope"), origin);
    originLayout->addWidget(selected);
    originLayout->addWidget(m_entire);
    layout->addWidget(options, 1, 0, 1, 3);
    layout->addWidget(direction, 2, 0, 1, 2);
    layout->addWidget(origin, 2, 2);
    layout->addWidget(okCancel(this), 3, 0, 1, 3);
}

MessageFindOptions MessageFindDialog::options() const
{
    // The values are matched by position, so their order must follow the fields of
    // MessageFindOptions.
    return {m_combo->currentText(), m_case->isChecked(), m_original->isChecked(), m_backward->isChecked(),
            m_entire->isChecked()};
}

MessageGoToDialog::MessageGoToDialog(std::function<QString(const QString&)> check, QWidget* parent)
    : HistoryDialog(QStringLiteral("LocalizeGoto.lst"), parent), m_check(std::move(check))
{
    setObjectName(QStringLiteral("TfrmGoToMesNum"));
    setWindowTitle(QStringLiteral("Go to Message Number"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter new message number:"), this));
    layout->addWidget(m_combo);
    layout->addWidget(okCancel(this));
}

void MessageGoToDialog::accept()
{
    // The check returns an error text, or an empty one when the number is acceptable. It must be
    // callable, as an empty std::function throws here. A refusal leaves the dialog open with the
    // typed text for correction.
    const QString error = m_check(m_combo->currentText());
    if (!error.isEmpty()) {
        kito::ShowErrorMsg(error);
        return;
    }
    addTypedText();
    // Ends in done, which saves the history; its own addTypedText then finds the text already
    // listed.
    QDialog::accept();
}

} // namespace tools
