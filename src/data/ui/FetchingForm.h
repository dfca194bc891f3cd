#pragma once
// The "Fetching..." window of a long fetch: a bold label that counts the records in steps of
// 500 and "&Cancel", which stops the fetch. Modal to the frame's own window only, so the rest
// of the program stays usable. Closing it by hand or Escape asks the fetch to stop; the window
// goes when the frame ends it (finish()), and frees itself then.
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
    // The fetch is over: the window closes for good.
    void finish();

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void requestStop();

    QLabel* m_label;
    bool m_stop = false;
    bool m_finished = false;
};

} // namespace data
