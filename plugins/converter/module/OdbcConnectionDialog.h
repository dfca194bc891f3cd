#pragma once
// The source's ODBC connection: driver (unixODBC's list, FreeTDS first), server, port, database,
// user and password, and "Test", which connects once and says how it went. The connection string
// it makes holds the password; the wizard shows it masked.
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace converter {

class OdbcConnectionDialog : public QDialog {
    Q_OBJECT
public:
    OdbcConnectionDialog(const QString& connectionString, QWidget* parent = nullptr);

    QString connectionString() const;
    // Connects with the current string; the message when that fails, otherwise empty.
    QString testConnection() const;

private:
    QComboBox* m_driver = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QStringList m_others;
};

} // namespace converter
