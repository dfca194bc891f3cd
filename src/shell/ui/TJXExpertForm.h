#pragma once
// The base of every wizard: the step list on the left, the step pages on the right and the
// Cancel, Back, Next, Finish and Help buttons below them. Back and Next are the step list's
// prior and next buttons: it moves through the steps with them and enables them only where
// there is a step to move to; each wizard adds its steps and its Finish handler.
#include "TjxDialogForm.h"

class QPushButton;
class QStackedWidget;

namespace kito {
class TkitoExpertTree;
}

namespace shell {

class TJXExpertForm : public TjxDialogForm {
    Q_OBJECT
public:
    explicit TJXExpertForm(QWidget* parent = nullptr);

    // Replaces the sample steps by the wizard's own on the first call; the page shows at that step.
    int AddStep(const QString& name, QWidget* page);
    int StepIndex() const;
    // Ignored outside the steps.
    void SetStepIndex(int index);
    void HelpBClick();

    kito::TkitoExpertTree* ExpertTree() const { return m_tree; }
    QStackedWidget* Pages() const { return m_pages; }
    QPushButton* FirstB() const { return m_cancel; }
    QPushButton* BackB() const { return m_back; }
    QPushButton* NextB() const { return m_next; }
    QPushButton* FinishB() const { return m_finish; }
    QPushButton* HelpB() const { return m_help; }

signals:
    void stepChanged(int index);

private:
    QPushButton* addButton(const char* name, const QString& caption);

    kito::TkitoExpertTree* m_tree;
    QStackedWidget* m_pages;
    QPushButton* m_cancel;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
    QPushButton* m_help;
    bool m_sampleSteps = true;
};

} // namespace shell
