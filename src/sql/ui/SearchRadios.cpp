/*
 * Shows three pairs of radio buttons side by side and copies the choices from and to the
 * direction, scope and origin of a TSearchInfo. The constructor checks no button, so load has to
 * run first for each pair to show a choice; store without it writes three zeros.
 */
#include "SearchRadios.h"

#include "shell/TSearchInfo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sql {

namespace {

// The group box is the parent of both buttons, which keeps each pair exclusive on its own; with
// one shared parent, all six would exclude each other.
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

} // namespace

SearchRadios::SearchRadios(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(radioGroup(this, QStringLiteral(" Direction "), m_forward, QStringLiteral("&Forward"), m_backward,
                                 QStringLiteral("&Backward")));
    layout->addWidget(radioGroup(this, QStringLiteral(" Scope "), m_global, QStringLiteral("&Global"), m_selected,
                                 QStringLiteral("&Selected text")));
    layout->addWidget(radioGroup(this, QStringLiteral(" Origin "), m_fromCursor, QStringLiteral("&From cursor"),
                                 m_entire, QStringLiteral("&Entire scope")));
}

// Only the value 1 picks the second button; any other number falls back to the first.
void SearchRadios::load(const shell::TSearchInfo& settings)
{
    (settings.direction == 1 ? m_backward : m_forward)->setChecked(true);
    (settings.scope == 1 ? m_selected : m_global)->setChecked(true);
    (settings.origin == 1 ? m_entire : m_fromCursor)->setChecked(true);
}

// Leaves the options bits of the settings as they are.
void SearchRadios::store(shell::TSearchInfo& settings) const
{
    settings.direction = m_backward->isChecked() ? 1 : 0;
    settings.scope = m_selected->isChecked() ? 1 : 0;
    settings.origin = m_entire->isChecked() ? 1 : 0;
}

} // namespace sql
