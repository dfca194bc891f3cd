#pragma once
// The base of the one error family above the client library.
//
// The rule: core code (kito, fb, model, shell outside its ui folder) reports a failure either
// by throwing a kito::Error, or a class derived from it, or - where failing is an expected
// answer (a log file that cannot be opened, a commit the server refuses) - by returning a
// kito::Result. Each layer has its own derived type (KitoError, fb::FbError with the server's
// codes, model::Error and its MetadataError and StreamError); every error carries the message
// the user sees, word for word. Core code never shows an error and never swallows one. Only the
// UI boundary (a window's slot, a dialog) turns an error into a message box, and the program's
// top-level barrier (GuardedApplication::notify) catches whatever else reaches the event loop.
#include <QString>

#include <stdexcept>
#include <string>

namespace kito {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    explicit Error(const char* message) : Error(QString::fromUtf8(message)) {}
    explicit Error(const std::string& message) : Error(QString::fromStdString(message)) {}

    // The text shown to the user; what() holds the same text in UTF-8.
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kito
