/*
 * Collects what a replace needs and writes it into a settings object owned by the caller. The
 * constructor fills the controls from those settings; both confirming buttons call store() and
 * then done() with a result that tells a single replace from a replace of all. Cancel leaves the
 * settings as they were. The dialog holds only a reference, so the settings must outlive it.
 */
#include "TReplaceTextForm.h"

#include "SearchOptionsPanel.h"

#include "shell/TSearchInfo.h"
#include "kito/ui/HistoryCombo.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sql {

using shell::TSearchInfo;

TReplaceTextForm::TReplaceTextForm(QWidget* parent, const QString& initialText, TSearchInfo& settings)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("ReplaceTextForm"));
    setWindowTitle(QStringLiteral("Replace Text"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* texts = new QGridLayout;
    const auto addCombo = [this, texts](const QString& caption, const QString& name) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        kito::KeepTypedText(combo);
        combo->setMinimumWidth(300);
        auto* label = new QLabel(caption, this);
        label->setBuddy(combo);
        // Read once before the label is added, because adding it raises the count and the combo
        // box would land one row lower.
        const int row = texts->rowCount();
        texts->addWidget(label, row, 0);
        texts->addWidget(combo, row, 1);
        return combo;
    };
    m_find = addCombo(QStringLiteral("&Text to find"), QStringLiteral("FindCB"));
    m_replace = addCombo(QStringLiteral("Text to &replace"), QStringLiteral("ReplaceCB"));
    layout->addLayout(texts);

    m_options = new SearchOptionsPanel(this, true);
    layout->addWidget(m_options);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setDefault(true);
    m_all = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
    m_all->setObjectName(QStringLiteral("ReplaceAllB"));
    buttons->addButton(QDialogButtonBox::Cancel);
    // The settings are written before done(), since done() emits the signals on which a listener
    // may read them.
    connect(ok, &QPushButton::clicked, this, [this] {
        store(false);
        done(QDialog::Accepted);
    });
    connect(m_all, &QPushButton::clicked, this, [this] {
        store(true);
        // This result is neither Accepted nor Rejected, so Qt emits finished() but not accepted();
        // whoever opens the dialog has to listen to finished() to notice it.
        done(ReplaceAll);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // A given initial text wins over the last search text. Selecting it all below lets the first
    // typed letter replace it.
    m_find->setCurrentText(initialText.isEmpty() ? settings.findText : initialText);
    m_replace->setCurrentText(settings.replaceText);
    m_options->load(settings);
    m_find->setFocus();
    m_find->lineEdit()->selectAll();
}

// Copies every control into the caller's settings. The mode is written each time, so an earlier
// "all" does not linger after OK.
void TReplaceTextForm::store(bool all)
{
    m_settings.findText = m_find->currentText();
    m_settings.replaceText = m_replace->currentText();
    m_options->store(m_settings);
    m_settings.replaceMode = all ? TSearchInfo::ReplaceMode::All : TSearchInfo::ReplaceMode::One;
}

} // namespace sql
