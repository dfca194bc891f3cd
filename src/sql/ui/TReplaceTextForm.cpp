#include "TReplaceTextForm.h"

#include "SearchRadios.h"

#include "shell/TSearchInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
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
        combo->setMinimumWidth(300);
        auto* label = new QLabel(caption, this);
        label->setBuddy(combo);
        const int row = texts->rowCount();
        texts->addWidget(label, row, 0);
        texts->addWidget(combo, row, 1);
        return combo;
    };
    m_find = addCombo(QStringLiteral("&Text to find"), QStringLiteral("FindCB"));
    m_replace = addCombo(QStringLiteral("Text to &replace"), QStringLiteral("ReplaceCB"));
    layout->addLayout(texts);

    auto* options = new QGroupBox(QStringLiteral(" Options "), this);
    auto* optionsLayout = new QVBoxLayout(options);
    m_case = new QCheckBox(QStringLiteral("&Case sensitive"), options);
    m_whole = new QCheckBox(QStringLiteral("&Whole words only"), options);
    m_regular = new QCheckBox(QStringLiteral("&Regular expressions"), options);
    m_prompt = new QCheckBox(QStringLiteral("&Prompt on replace"), options);
    for (QCheckBox* box : {m_case, m_whole, m_regular, m_prompt})
        optionsLayout->addWidget(box);
    layout->addWidget(options);
    m_radios = new SearchRadios(this);
    layout->addWidget(m_radios);
    connect(m_regular, &QCheckBox::toggled, m_whole, [this](bool on) { m_whole->setEnabled(!on); });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setDefault(true);
    m_all = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
    m_all->setObjectName(QStringLiteral("ReplaceAllB"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(ok, &QPushButton::clicked, this, [this] {
        store(false);
        done(QDialog::Accepted);
    });
    connect(m_all, &QPushButton::clicked, this, [this] {
        store(true);
        done(ReplaceAll);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_find->setCurrentText(initialText.isEmpty() ? settings.findText : initialText);
    m_replace->setCurrentText(settings.replaceText);
    m_case->setChecked(settings.options & TSearchInfo::CaseSensitive);
    m_whole->setChecked(settings.options & TSearchInfo::WholeWords);
    m_regular->setChecked(settings.options & TSearchInfo::RegularExpressions);
    m_prompt->setChecked(settings.options & TSearchInfo::PromptOnReplace);
    m_whole->setEnabled(!m_regular->isChecked());
    m_radios->load(settings);
    m_find->setFocus();
    m_find->lineEdit()->selectAll();
}

void TReplaceTextForm::store(bool all)
{
    m_settings.findText = m_find->currentText();
    m_settings.replaceText = m_replace->currentText();
    int options = 0;
    if (m_case->isChecked())
        options |= TSearchInfo::CaseSensitive;
    if (m_whole->isChecked())
        options |= TSearchInfo::WholeWords;
    if (m_regular->isChecked())
        options |= TSearchInfo::RegularExpressions;
    if (m_prompt->isChecked())
        options |= TSearchInfo::PromptOnReplace;
    m_settings.options = options;
    m_radios->store(m_settings);
    m_settings.replaceMode = all ? TSearchInfo::ReplaceMode::All : TSearchInfo::ReplaceMode::One;
}

} // namespace sql
