#pragma once
// The answer of an operation whose failure is an expected outcome: a value (nothing for
// Result<>) or the kito::Error that says why it failed. Errors that are not expected answers
// are thrown instead (see Error.h). A plain value type; test it with ok() or in a condition.
#include "kito/Error.h"

#include <optional>
#include <utility>

namespace kito {

template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // The value; throws the error when there is none.
    const T& value() const
    {
        if (m_error)
            throw *m_error;
        return *m_value;
    }
    T valueOr(T other) const { return m_error ? std::move(other) : *m_value; }
    // The error; only after a failure.
    const Error& error() const { return *m_error; }
    // The error's message; empty after a success.
    QString errorMessage() const { return m_error ? m_error->message() : QString(); }

private:
    std::optional<T> m_value;
    std::optional<Error> m_error;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }
    QString errorMessage() const { return m_error ? m_error->message() : QString(); }

private:
    std::optional<Error> m_error;
};

} // namespace kito
