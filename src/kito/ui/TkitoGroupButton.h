#pragma once
// A radio button of a TkitoRadioGroup: a radio-style check box that the group creates, places
// and frees. Checking it by mouse or keyboard selects it in the group; the group's own checks
// (InClick set) do not report back. Its own undo does nothing: the group undoes.
#include "kito/ui/TkitoCheckBox.h"

namespace kito {

class TkitoRadioGroup;

class TkitoGroupButton : public TkitoCheckBox {
    Q_OBJECT
public:
    explicit TkitoGroupButton(TkitoRadioGroup* group);

    bool InClick = false;

    void DoChange() override;
    void Undo() override {}

private:
    TkitoRadioGroup* m_group;
};

} // namespace kito
