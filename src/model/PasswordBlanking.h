#pragma once
// Old registration records kept the password in clear, right after the user name. Before a
// damaged settings file is copied aside, those passwords are blanked in the copy's bytes.
#include <QByteArray>

namespace model {

// Overwrites with zero bytes every password value that follows a user-name item in `bytes`
// (lengths are kept, so the copy's structure stays as it was). Answers how many were blanked.
// It works on raw bytes, so a file damaged anywhere is still cleaned.
int BlankStoredPasswords(QByteArray& bytes);

} // namespace model
