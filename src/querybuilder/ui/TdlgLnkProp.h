#pragma once
// The "Link properties" dialog: the operator of one link and the outer-join choice of its join
// (which holds for every link between the two boxes). The operator box takes only the six
// operators. Applies to the link on OK; the owner calls forgetLink when the link goes while
// the dialog shows.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

namespace querybuilder {

class TnoxJXLink;

class TdlgLnkProp : public QDialog {
    Q_OBJECT
public:
    explicit TdlgLnkProp(QWidget* parent = nullptr);

    // Fills the controls from the link; throws QueryBuilderError "Invalid link" for none.
    void setLink(TnoxJXLink* link);
    TnoxJXLink* link() const { return m_link; }
    // The join kind the two check boxes give: 0 none, 1 left, 2 right, 3 both.
    int joinKind() const;
    // Writes the operator and the join kind into the link.
    void apply();
    // The link is gone: an open dialog closes without applying, and the link is let go.
    void forgetLink();

    QComboBox* conditions() const { return m_conditions; }
    QCheckBox* leftOuter() const { return m_leftOuter; }
    QCheckBox* rightOuter() const { return m_rightOuter; }
    QLabel* captionLabel() const { return m_caption; }

private:
    TnoxJXLink* m_link = nullptr;
    QLabel* m_caption;
    QLabel* m_leftField;
    QLabel* m_rightField;
    QComboBox* m_conditions;
    QCheckBox* m_leftOuter;
    QCheckBox* m_rightOuter;
};

} // namespace querybuilder
