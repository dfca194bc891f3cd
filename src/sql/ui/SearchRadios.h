#pragma once
// The " Direction ", " Scope " and " Origin " radio groups that the find and replace dialogs
// share, read from and written to a TSearchInfo. Owned by its parent; UI thread only.
#include <QWidget>

class QRadioButton;

namespace shell {
struct TSearchInfo;
}

namespace sql {

class SearchRadios : public QWidget {
    Q_OBJECT
public:
    explicit SearchRadios(QWidget* parent = nullptr);
    void load(const shell::TSearchInfo& settings);
    void store(shell::TSearchInfo& settings) const;
    QRadioButton* backward() const { return m_backward; }

private:
    QRadioButton* m_forward = nullptr;
    QRadioButton* m_backward = nullptr;
    QRadioButton* m_global = nullptr;
    QRadioButton* m_selected = nullptr;
    QRadioButton* m_fromCursor = nullptr;
    QRadioButton* m_entire = nullptr;
};

} // namespace sql
