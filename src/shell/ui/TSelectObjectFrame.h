#pragma once
// The object picker: eight check buttons, one per object type (domains to external functions),
// and the names of the first pressed type in one database's name cache. Domains, tables and
// triggers are read afresh without their system objects; the other types show what the cache
// holds. It stands in the "Browse Object" dialog and the new-object dialog.
#include <QFrame>

class QButtonGroup;
class QLabel;
class QListWidget;
class QToolButton;

namespace model {
class TjxDatabase;
}

namespace shell {

class TSelectObjectFrame : public QFrame {
    Q_OBJECT
public:
    explicit TSelectObjectFrame(QWidget* parent = nullptr);

    void SetDatabase(model::TjxDatabase* database);
    // Rebuilds the list from the first pressed type button; empty without database or button.
    void ShowObjects();
    QString GetSelectedName() const;
    QString GetItemCaption(int index) const;
    int ItemCount() const;
    // The object type of the list shown, -1 when none is shown.
    int objectType() const { return m_objectType; }
    // The first pressed type button (the type the next refill lists); -1 when none is pressed.
    int pressedType() const;
    QToolButton* typeButton(int objectType) const;
    QListWidget& list() const { return *m_list; }

private:
    model::TjxDatabase* m_database = nullptr;
    int m_objectType = -1;
    std::vector<QToolButton*> m_buttons;
    QLabel* m_label;
    QListWidget* m_list;
};

// The modal "Browse Object" dialog on a database; on OK answers true with the selected name
// (empty when none was selected) and the type of the list shown.
bool BrowseObject(model::TjxDatabase* database, QString& name, int& objectType, QWidget* parent = nullptr);

} // namespace shell
