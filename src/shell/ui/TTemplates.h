#pragma once
// The "Orvandale Templates" dialog: the naming and body templates of the object editors, one
// page per template chosen from a tree. OK stores every field into its option; a name left
// empty stores its default.
#include "TjxDialogForm.h"

#include "model/Options.h"

#include <QHash>

class QStackedWidget;
class QTreeWidgetItem;

namespace shell {

class TjxTreeView;
class TOkCancelFrame;

class TTemplates : public TjxDialogForm {
    Q_OBJECT
public:
    explicit TTemplates(QWidget* parent = nullptr);

    // LoadFromOptions, shown modally, SaveToOptions on OK; answers whether OK closed it.
    bool Execute();
    void LoadFromOptions(const model::Options& options);
    void SaveToOptions(model::Options& options) const;
    void TemplatesTVNodeSelect(QTreeWidgetItem* node);

    int ActivePage() const;
    TjxTreeView* TemplatesTV() const { return m_tree; }
    // The edit or memo of a field by its object name.
    QWidget* field(const QString& name) const { return m_fields.value(name); }

private:
    void buildPages();
    void buildTree();

    TjxTreeView* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    TOkCancelFrame* m_buttons = nullptr;
    QHash<QString, QWidget*> m_fields;
};

void ShowTemplatesDialog();

} // namespace shell
