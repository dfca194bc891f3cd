/*
 * Builds the frame that wizards share and moves the focus and the Return key through it. The step
 * tree drives the page stack and the Back and Next buttons; its change signal is passed on as
 * stepChanged, which also sends the focus to a field of the new page. Steps and pages are matched
 * by position, so AddStep adds to both together.
 */
#include "TJXExpertForm.h"

#include <algorithm>
#include <utility>

#include "HelpContexts.h"
#include "kito/ui/TkitoExpertTree.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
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
    m_tree = new kito::TkitoExpertTree(this);
    m_tree->setObjectName(QStringLiteral("ExpertTree"));
    m_tree->setFixedWidth(TreeWidth);
    // Sample names that stand only until the first AddStep call drops them.
    m_tree->SetItems({QStringLiteral("Expert Start"), QStringLiteral("Expert Step"), QStringLiteral("Expert Finish")});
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
    connect(m_help, &QPushButton::clicked, this, &TJXExpertForm::HelpBClick);
    m_tree->SetNotebook(m_pages);
    m_tree->SetButton(kito::TExpertButton::Prior, m_back);
    m_tree->SetButton(kito::TExpertButton::Next, m_next);
    connect(m_tree, &kito::TkitoExpertTree::changed, this, &TJXExpertForm::stepChanged);
    // Connected in the constructor, so it runs before a wizard's own stepChanged handlers. Before
    // the form is shown it does nothing; showEvent then sets the first focus.
    connect(this, &TJXExpertForm::stepChanged, this, [this] {
        if (isVisible())
            focusFirstField();
    });
}

void TJXExpertForm::showEvent(QShowEvent* event)
{
    TjxDialogForm::showEvent(event);
    // Only the first show moves the focus; a form hidden and shown again keeps the field the user
    // was in.
    if (!std::exchange(m_focusedOnShow, true))
        focusFirstField();
}

void TJXExpertForm::focusFirstField()
{
    QWidget* page = m_pages->currentWidget();
    if (!page)
        return;
    // The fields of the step in their tab order; buttons are none (a blank typed into a path
    // would press the one that has the focus).
    QWidget* first = nullptr;
    QWidget* firstEmpty = nullptr;
    int steps = 0;
    // The focus chain is a ring through the whole window, so the walk ends when it returns to the
    // page, and the step limit ends it if it never does. An empty, writable line edit beats an
    // earlier field: with a filled path, a check box and an empty name, the name gets the focus;
    // with all filled, the path does.
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page && steps < 10000;
         widget = widget->nextInFocusChain(), ++steps) {
        if (!page->isAncestorOf(widget) || !widget->isVisibleTo(this) || !widget->isEnabled()
            || !(widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QPushButton*>(widget)
            || qobject_cast<QToolButton*>(widget))
            continue;
        if (!first)
            first = widget;
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (edit && !edit->isReadOnly() && edit->text().isEmpty()) {
            firstEmpty = widget;
            break;
        }
    }
    if (QWidget* target = firstEmpty ? firstEmpty : first)
        target->setFocus(Qt::OtherFocusReason);
}

void TJXExpertForm::keyPressEvent(QKeyEvent* event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    // Return in a field (a check box and a radio button too) moves on; a focused push button and
    // a text of several lines keep their own.
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && !qobject_cast<QPushButton*>(focus) && !qobject_cast<QToolButton*>(focus)
        && !qobject_cast<QPlainTextEdit*>(focus)
        && !qobject_cast<QTextEdit*>(focus)) {
        if (m_next->isVisible() && m_next->isEnabled())
            m_next->click();
        else if (m_finish->isVisible() && m_finish->isEnabled())
            m_finish->click();
        // Accepted even if neither button could be pressed, so that QDialog does not go on to
        // press a default button.
        event->accept();
        return;
    }
    TjxDialogForm::keyPressEvent(event);
}

kito::TkitoBitBtn* TJXExpertForm::addButton(const char* name, const QString& caption, const QString& sound)
{
    auto* button = new kito::TkitoBitBtn(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->SetClickSound(sound);
    // Finds the button row by its object name, so the row and its layout must exist before the
    // first call. Buttons stand in the order of the calls.
    findChild<QWidget*>(QStringLiteral("BtnsP"))->layout()->addWidget(button);
    return button;
}

int TJXExpertForm::AddStep(const QString& name, QWidget* page)
{
    // The first call starts from an empty list, later ones extend the list shown. The first step
    // therefore gets index 0 and the second 1, the same as their pages in the stack.
    QStringList steps = m_sampleSteps ? QStringList() : m_tree->Items();
    m_sampleSteps = false;
    steps << name;
    m_pages->addWidget(page);
    m_tree->SetItems(steps);
    // Wider than the classic list where the captions need it: a step name is never cut.
    m_tree->setFixedWidth(std::max(TreeWidth, m_tree->ItemsWidth()));
    m_tree->SetNotebook(m_pages); // shows the current step's page once there are pages for all
    return int(steps.size()) - 1;
}

int TJXExpertForm::StepIndex() const
{
    return m_tree->ItemIndex();
}

void TJXExpertForm::SetStepIndex(int index)
{
    m_tree->SetItemIndex(index);
}

void TJXExpertForm::HelpBClick()
{
    ShowHelpContext(HelpContextOf(this));
}

} // namespace shell
