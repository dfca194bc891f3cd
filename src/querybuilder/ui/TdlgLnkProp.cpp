/*
 * Moves one link's settings between the diagram and a small form: setLink copies the link and its
 * join into the controls, and apply copies the controls back. Accepting the dialog only closes it,
 * so its owner calls apply after OK; until then the link is unchanged. The link is a plain pointer
 * the dialog does not own, which is why forgetLink has to come before a shown link is destroyed.
 */
#include "TdlgLnkProp.h"

#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/TnoxJXLink.h"
#include "querybuilder/TnoxJXTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace querybuilder {

TdlgLnkProp::TdlgLnkProp(QWidget* parent)
    : QDialog(parent), m_caption(new QLabel(this)), m_leftField(new QLabel(this)), m_rightField(new QLabel(this)),
      m_conditions(new QComboBox(this)), m_leftOuter(new QCheckBox(QStringLiteral("Include all"), this)),
      m_rightOuter(new QCheckBox(QStringLiteral("Include All"), this))
{
    setWindowTitle(QStringLiteral("Link properties"));
    setMinimumWidth(360);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setMinimumHeight(25);
    m_leftField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_conditions->addItems(linkOperators());
    m_conditions->setEditable(false);

    auto* grid = new QGridLayout;
    grid->addWidget(m_leftField, 0, 0);
    grid->addWidget(m_conditions, 0, 1);
    grid->addWidget(m_rightField, 0, 2);
    grid->addWidget(m_leftOuter, 1, 0, Qt::AlignRight);
    grid->addWidget(m_rightOuter, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setCenterButtons(true);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The dialog keeps to its size hint, so it grows with long table names set later by setLink
    // and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TdlgLnkProp::setLink(TnoxJXLink* link)
{
    if (!link)
        throw QueryBuilderError(QStringLiteral("Invalid link"));
    // Set only after the null check, so a refused call leaves the former link and controls as they
    // were.
    m_link = link;
    const QString first = link->Join->First->TableName;
    const QString second = link->Join->Second->TableName;
    m_caption->setText(QStringLiteral("join tables") + QStringLiteral(": ") + first + QLatin1Char(' ') + QStringLiteral("and")
                       + QLatin1Char(' ') + second);
    m_leftField->setText(link->LeftItem->Name);
    m_rightField->setText(link->RightItem->Name);
    m_leftOuter->setText(QStringLiteral("Include all from") + QLatin1Char(' ') + first);
    m_rightOuter->setText(QStringLiteral("Include all from") + QLatin1Char(' ') + second);
    const int kind = link->Join->JoinKind;
    // Kind 3 ticks both boxes and kind 0 neither; joinKind makes the same mapping in reverse, so
    // the two must change together.
    m_leftOuter->setChecked(kind == 1 || kind == 3);
    m_rightOuter->setChecked(kind == 2 || kind == 3);
    // The index counts in the order of linkOperators, which filled the box; a negative index shows
    // the first operator.
    m_conditions->setCurrentIndex(std::max(0, link->OperatorIndex));
}

int TdlgLnkProp::joinKind() const
{
    if (m_leftOuter->isChecked() && m_rightOuter->isChecked())
        return 3;
    if (m_leftOuter->isChecked())
        return 1;
    return m_rightOuter->isChecked() ? 2 : 0;
}

void TdlgLnkProp::apply()
{
    if (!m_link)
        return;
    m_link->Join->JoinKind = joinKind();
    // An empty selection gives -1, which is stored as 0, the first operator.
    m_link->OperatorIndex = std::max(0, m_conditions->currentIndex());
}

void TdlgLnkProp::forgetLink()
{
    // Cleared before reject, because reject emits signals: a handler that calls apply then finds
    // no link and writes nothing.
    m_link = nullptr;
    if (isVisible())
        reject();
}

} // namespace querybuilder
