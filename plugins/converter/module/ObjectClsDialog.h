#pragma once
// The question asked when a target table already exists: the message, a picture, and the three
// ways on: Delete (1) drops and recreates the table, Ignore (5) keeps it and adds the data,
// Cancel (2) ends the phase. Closing the dialog otherwise counts as Cancel.
#include "core/ConversionHost.h"

#include <QDialog>

class QLabel;

namespace converter {

class TObjectCls : public QDialog {
    Q_OBJECT

public:
    explicit TObjectCls(QWidget* parent = nullptr);

    void setMessage(const QString& text);
    QString message() const;

public slots:
    void reject() override;

private:
    QLabel* m_message = nullptr;
};

// Shows the dialog modally with the text and returns the answer.
CollisionAnswer AskCollision(const QString& text, QWidget* parent = nullptr);

} // namespace converter
