#pragma once
// The "Replace Text" dialog of the SQL editors: text to find and to replace, the options with
// "&Prompt on replace", direction, scope and origin. OK replaces one occurrence, "Replace &All"
// every one; both write the replace settings. Shown without waiting; deleted on close. UI
// thread only.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace shell {
struct TSearchInfo;
}

namespace sql {

class TReplaceTextForm : public QDialog {
    Q_OBJECT
public:
    enum Result { ReplaceAll = 8 };

    TReplaceTextForm(QWidget* parent, const QString& initialText, shell::TSearchInfo& settings);

    QComboBox* findCombo() const { return m_find; }
    QComboBox* replaceCombo() const { return m_replace; }
    class SearchOptionsPanel* options() const { return m_options; }
    QPushButton* replaceAllButton() const { return m_all; }

private:
    void store(bool all);

    shell::TSearchInfo& m_settings;
    QComboBox* m_find = nullptr;
    QComboBox* m_replace = nullptr;
    QPushButton* m_all = nullptr;
    class SearchOptionsPanel* m_options = nullptr;
};

} // namespace sql
