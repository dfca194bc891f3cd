#pragma once
// The option controls that the find and replace dialogs share: the " Options " check boxes
// ("&Prompt on replace" only for replacing) and the " Direction ", " Scope " and " Origin "
// radio groups, read from and written to a TSearchInfo. "&Regular expressions" disables
// "&Whole words only". Owned by its parent; UI thread only.
#include <QWidget>

class QCheckBox;
class QRadioButton;

namespace shell {
struct TSearchInfo;
}

namespace sql {

class SearchOptionsPanel : public QWidget {
    Q_OBJECT
public:
    SearchOptionsPanel(QWidget* parent, bool withPrompt);
    void load(const shell::TSearchInfo& settings);
    // Writes the options this panel shows; other option bits stay as they are.
    void store(shell::TSearchInfo& settings) const;

    QCheckBox* caseSensitive() const { return m_case; }
    QCheckBox* wholeWords() const { return m_whole; }
    QCheckBox* regularExpressions() const { return m_regular; }
    QCheckBox* prompt() const { return m_prompt; }
    QRadioButton* backward() const { return m_backward; }
    QRadioButton* entireScope() const { return m_entire; }
    // The direction, scope and origin groups: the metadata search has no use for them.
    QWidget* placement() const { return m_placement; }

private:
    QCheckBox* m_case = nullptr;
    QCheckBox* m_whole = nullptr;
    QCheckBox* m_regular = nullptr;
    QCheckBox* m_prompt = nullptr;
    QRadioButton* m_forward = nullptr;
    QRadioButton* m_backward = nullptr;
    QRadioButton* m_global = nullptr;
    QRadioButton* m_selected = nullptr;
    QRadioButton* m_fromCursor = nullptr;
    QRadioButton* m_entire = nullptr;
    QWidget* m_placement = nullptr;
};

} // namespace sql
