/*
 * Builds the search option controls and copies their state from and to a TSearchInfo. The
 * constructor creates the widgets with none of them checked, load sets them from the settings, and
 * store writes them back, so load belongs before the panel is shown. Check boxes map to single
 * bits of one options value, while each pair of radio buttons maps to a field of its own that
 * holds 0 or 1.
 */
#include "SearchOptionsPanel.h"

#include "shell/TSearchInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sql {

using shell::TSearchInfo;

namespace {

// Makes a titled pair of radio buttons and hands both back through the reference parameters, which
// the caller binds to its members. The buttons are children of the group box, and Qt makes radio
// buttons exclusive among siblings, so each pair switches independently of the others.
QGroupBox* radioGroup(QWidget* parent, const QString& title, QRadioButton*& first, const QString& firstText,
                      QRadioButton*& second, const QString& secondText)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    first = new QRadioButton(firstText, group);
    second = new QRadioButton(secondText, group);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

// Changes one bit and keeps the rest: with options 5 and bit 4, an unchecked box gives 1 and a
// checked one leaves 5. A null box leaves the bit untouched, which store relies on when the panel
// has no prompt box.
void setBit(int& options, int bit, const QCheckBox* box)
{
    if (!box)
        return;
    options = box->isChecked() ? (options | bit) : (options & ~bit);
}

} // namespace

SearchOptionsPanel::SearchOptionsPanel(QWidget* parent, bool withPrompt) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* options = new QGroupBox(QStringLiteral(" Options "), this);
    auto* optionsLayout = new QVBoxLayout(options);
    m_case = new QCheckBox(QStringLiteral("&Case sensitive"), options);
    m_whole = new QCheckBox(QStringLiteral("&Whole words only"), options);
    m_regular = new QCheckBox(QStringLiteral("&Regular expressions"), options);
    for (QCheckBox* box : {m_case, m_whole, m_regular})
        optionsLayout->addWidget(box);
    if (withPrompt) {
        m_prompt = new QCheckBox(QStringLiteral("&Prompt on replace"), options);
        optionsLayout->addWidget(m_prompt);
    }
    layout->addWidget(options);
    // Disabling the box does not uncheck it, so store still writes its bit and the choice is back
    // when regular expressions are turned off.
    connect(m_regular, &QCheckBox::toggled, m_whole, [this](bool on) { m_whole->setEnabled(!on); });

    // One container for the three groups, so that a dialog can hide them together through
    // placement().
    m_placement = new QWidget(this);
    auto* radios = new QHBoxLayout(m_placement);
    radios->setContentsMargins(0, 0, 0, 0);
    radios->addWidget(radioGroup(this, QStringLiteral(" Direction "), m_forward, QStringLiteral("&Forward"), m_backward,
                                 QStringLiteral("&Backward")));
    radios->addWidget(radioGroup(this, QStringLiteral(" Scope "), m_global, QStringLiteral("&Global"), m_selected,
                                 QStringLiteral("&Selected text")));
    radios->addWidget(radioGroup(this, QStringLiteral(" Origin "), m_fromCursor, QStringLiteral("&From cursor"),
                                 m_entire, QStringLiteral("&Entire scope")));
    layout->addWidget(m_placement);
    // The setting is kept for the dialogs, but searches always run over the whole text.
    m_selected->setEnabled(false);
    m_selected->setToolTip(QStringLiteral("Searching in the selected text only is not available yet"));
}

// A direction, scope or origin other than 1 selects the first button of its pair, so a 2 would be
// stored back as 0.
void SearchOptionsPanel::load(const TSearchInfo& settings)
{
    m_case->setChecked(settings.options & TSearchInfo::CaseSensitive);
    m_whole->setChecked(settings.options & TSearchInfo::WholeWords);
    m_regular->setChecked(settings.options & TSearchInfo::RegularExpressions);
    // The toggled signal comes only when the check state changes, so the enabled state is set here
    // whatever the box held before.
    m_whole->setEnabled(!m_regular->isChecked());
    if (m_prompt)
        m_prompt->setChecked(settings.options & TSearchInfo::PromptOnReplace);
    (settings.direction == 1 ? m_backward : m_forward)->setChecked(true);
    (settings.scope == 1 ? m_selected : m_global)->setChecked(true);
    (settings.origin == 1 ? m_entire : m_fromCursor)->setChecked(true);
}

void SearchOptionsPanel::store(TSearchInfo& settings) const
{
    setBit(settings.options, TSearchInfo::CaseSensitive, m_case);
    setBit(settings.options, TSearchInfo::WholeWords, m_whole);
    setBit(settings.options, TSearchInfo::RegularExpressions, m_regular);
    setBit(settings.options, TSearchInfo::PromptOnReplace, m_prompt);
    settings.direction = m_backward->isChecked() ? 1 : 0;
    settings.scope = m_selected->isChecked() ? 1 : 0;
    settings.origin = m_entire->isChecked() ? 1 : 0;
}

} // namespace sql
