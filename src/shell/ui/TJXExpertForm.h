#pragma once
// The base of every wizard: the step list on the left, the step pages on the right and the
// Cancel, Back, Next, Finish and Help buttons below them. Back and Next are the step list's
// prior and next buttons: it moves through the steps with them and enables them only where
// there is a step to move to; each wizard adds its steps and its Finish handler. A wizard opens
// with the focus on the first field of its step that waits for input, and Return in a field
// presses Next, or Finish on the last step.
#include "TjxDialogForm.h"

#include "kito/ui/TkitoBitBtn.h"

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
    kito::TkitoBitBtn* FirstB() const { return m_cancel; }
    kito::TkitoBitBtn* BackB() const { return m_back; }
    kito::TkitoBitBtn* NextB() const { return m_next; }
    kito::TkitoBitBtn* FinishB() const { return m_finish; }
    kito::TkitoBitBtn* HelpB() const { return m_help; }

signals:
    void stepChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void focusFirstField();
    kito::TkitoBitBtn* addButton(const char* name, const QString& caption, const QString& sound = {});

    kito::TkitoExpertTree* m_tree;
    QStackedWidget* m_pages;
    kito::TkitoBitBtn* m_cancel;
    kito::TkitoBitBtn* m_back;
    kito::TkitoBitBtn* m_next;
    kito::TkitoBitBtn* m_finish;
    kito::TkitoBitBtn* m_help;
    bool m_sampleSteps = true;
    bool m_focusedOnShow = false;
};

} // namespace shell
