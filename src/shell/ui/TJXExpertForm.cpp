#include "TJXExpertForm.h"

#include "HelpContexts.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shell {

namespace {
constexpr int PanelBorder = 5;
constexpr int TreeWidth = 133;
} // namespace

TJXExpertForm::TJXExpertForm(QWidget* parent) : TjxDialogForm(parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(PanelBorder, PanelBorder, PanelBorder, PanelBorder);
    m_tree = new QListWidget(this);
    m_tree->setObjectName(QStringLiteral("ExpertTree"));
    m_tree->setFixedWidth(TreeWidth);
    m_tree->setStyleSheet(QStringLiteral("QListWidget { background: black; color: white; }"));
    m_tree->addItems({QStringLiteral("Expert Start"), QStringLiteral("Expert Step"), QStringLiteral("Expert Finish")});
    outer->addWidget(m_tree);
    auto* right = new QVBoxLayout;
    m_pages = new QStackedWidget(this);
    right->addWidget(m_pages, 1);
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("BtnsP"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    right->addWidget(buttons);
    outer->addLayout(right, 1);

    m_cancel = addButton("FirstB", QStringLiteral("&Cancel"), QStringLiteral("cancel"));
    m_back = addButton("BackB", QStringLiteral("&Back"));
    m_next = addButton("NextB", QStringLiteral("&Next"));
    m_next->SetLayout(kito::TButtonLayout::blGlyphRight);
    m_finish = addButton("FinishB", QStringLiteral("&Finish"), QStringLiteral("ok"));
    m_help = addButton("HelpB", QStringLiteral("&Help"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_back, &QPushButton::clicked, this, [this] { SetStepIndex(StepIndex() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { SetStepIndex(StepIndex() + 1); });
    connect(m_help, &QPushButton::clicked, this, &TJXExpertForm::HelpBClick);
    connect(m_tree, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_pages->count())
            m_pages->setCurrentIndex(row);
        UpdateButtons();
        emit stepChanged(row);
    });
    m_tree->setCurrentRow(0);
    UpdateButtons();
}

kito::TkitoBitBtn* TJXExpertForm::addButton(const char* name, const QString& caption, const QString& sound)
{
    auto* button = new kito::TkitoBitBtn(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->SetClickSound(sound);
    findChild<QWidget*>(QStringLiteral("BtnsP"))->layout()->addWidget(button);
    return button;
}

int TJXExpertForm::AddStep(const QString& name, QWidget* page)
{
    if (m_sampleSteps) {
        m_sampleSteps = false;
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
    }
    m_tree->addItem(name);
    m_pages->addWidget(page);
    if (m_tree->currentRow() < 0)
        m_tree->setCurrentRow(0);
    UpdateButtons();
    return m_tree->count() - 1;
}

int TJXExpertForm::StepIndex() const
{
    return m_tree->currentRow();
}

void TJXExpertForm::SetStepIndex(int index)
{
    if (index < 0 || index >= m_tree->count() || index == StepIndex())
        return;
    m_tree->setCurrentRow(index);
}

void TJXExpertForm::UpdateButtons()
{
    const int index = StepIndex();
    m_back->setEnabled(index > 0);
    m_next->setEnabled(index >= 0 && index < m_tree->count() - 1);
}

void TJXExpertForm::HelpBClick()
{
    ShowHelpContext(HelpContextOf(this));
}

} // namespace shell
