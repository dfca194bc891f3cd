#pragma once
// The typed box bound to one field of a dataset: it shows the field's display text, is
// writable only while the dataset is being edited, puts the dataset into edit when the user
// starts typing, and writes its text back through the field when the focus leaves it and when
// the record is posted. Its value kind follows the field's type (AutoSetValueKind). A text
// the field refuses on exit keeps the focus in the box with the text selected and shows the
// error; Esc brings the field's value back.
#include "kito/TkitoDataSet.h"
#include "kito/ui/TkitoCustomEdit.h"

#include <QPointer>

namespace kito {

class TkitoDBEdit : public TkitoCustomEdit {
    Q_OBJECT
public:
    explicit TkitoDBEdit(QWidget* parent = nullptr);
    ~TkitoDBEdit() override;

    TkitoDataSet* DataSource() const { return m_dataSet; }
    void SetDataSource(TkitoDataSet* dataSet);
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString& name);
    // Binds the box to the field at that position instead of by name, for datasets whose fields
    // may share a name (a query's columns); -1 binds by name again.
    int DataFieldIndex() const { return m_fieldIndex; }
    void SetDataFieldIndex(int index);
    // Nullptr without a dataset or when it has no such field.
    TkitoField* Field() const;
    // The link's own read-only switch: the box then never edits the field.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool AutoSetValueKind = true;
    // Reads a date, time or timestamp typed into the box, in place of the box's date settings:
    // the value to store (a QDate, or the exact text "yyyy-MM-dd HH:mm:ss.ffff" / "HH:mm:ss.ffff"
    // the field reads without rounding), or nothing with the refusal to show.
    struct DateReading {
        QVariant value;
        QString refusal;
    };
    std::function<DateReading(const QString& text, TValueKind kind)> DateReader;
    // The user changed the text since it was last loaded from the field.
    bool Modified() const { return m_modified; }

    void ButtonClick() override;
    // Writes the text to the field when the user changed it; throws when the field refuses it.
    void UpdateData();
    // Shows the field's value again, dropping what was typed (what Esc does).
    void Reset();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool CanModify() const;
    // Puts the dataset into edit; true when it is editing then.
    bool EditDataSet();
    void DataChange(int fieldIndex);
    void EditingChange();
    void ActiveChange();
    void setTextQuietly(const QString& text);
    QString fieldText(const TkitoField& field, bool forEditing) const;
    void writeField(TkitoField& field);
    // Why the value cannot be written, with the forms a date box takes.
    QString refusal(const QString& value, const QString& fieldName) const;
    void exitRecord();

    QPointer<TkitoDataSet> m_dataSet;
    QString m_dataField;
    int m_fieldIndex = -1;
    bool m_readOnly = false;
    bool m_focused = false;
    bool m_modified = false;
    bool m_inButtonClick = false;
};

} // namespace kito
