#pragma once
// The "Fetching..." window of a long fetch: a bold label that counts the records in steps of
// 500 and "&Cancel", which stops the fetch. Modal to the frame's own window only, so the rest
// of the program stays usable; it closes itself when the fetch ends and frees itself on close.
#include <QDialog>

class QLabel;

namespace data {

class FetchingForm : public QDialog {
    Q_OBJECT
public:
    explicit FetchingForm(QWidget* owner);

    // The count shown: the latest multiple of 500 at or below the records fetched.
    void setRecords(qint64 records);
    QString labelText() const;
    bool stopRequested() const { return m_stop; }

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLabel* m_label;
    bool m_stop = false;
};

} // namespace data
