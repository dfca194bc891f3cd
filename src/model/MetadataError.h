#pragma once
// The error of the metadata model: a code or a record that the catalogue readers cannot
// place. Carries the message shown to the user; thrown, never swallowed.
#include <QString>
#include <stdexcept>

namespace model {

class MetadataError : public std::runtime_error {
public:
    explicit MetadataError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace model
