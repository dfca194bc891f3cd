#pragma once
// The base of the shell's plain modal dialogs (templates, users, browse object, to-do item,
// find and replace, the wizards...): a modal form whose fonts and controls follow the
// environment options. The options are applied once more when it is first shown, so the
// controls a subclass builds in its own constructor get them too.
#include "TModalForm.h"

namespace shell {

class TjxDialogForm : public TModalForm {
    Q_OBJECT
public:
    explicit TjxDialogForm(QWidget* parent = nullptr);

protected:
    // The creation step of the dialog; a subclass that overrides it calls the base first.
    virtual void FormCreate();
    void showEvent(QShowEvent* event) override;

private:
    bool m_created = false;
};

} // namespace shell
