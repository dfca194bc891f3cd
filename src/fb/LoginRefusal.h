#pragma once
// Whether a server error is the refusal of a user name and password, for the callers that ask
// for the login again instead of sending the same one.
namespace fb {

class FbError;

bool IsLoginRefused(const FbError& error);

} // namespace fb
