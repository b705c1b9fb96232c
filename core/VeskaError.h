#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace veska {

/// The one error the user sees: its text is a complete sentence, shown word for word.
/// Library errors (JSON, files, OpenSSL, network) are turned into one of these at the boundary,
/// so raw library text never reaches a person.
class VeskaError : public std::runtime_error {
public:
    explicit VeskaError(const QString& message) : std::runtime_error(message.toStdString()) {}
    explicit VeskaError(const char* message) : std::runtime_error(message) {}
    explicit VeskaError(const std::string& message) : std::runtime_error(message) {}

    /// The sentence for the user; also what `what()` returns, as UTF-8.
    QString message() const { return QString::fromUtf8(what()); }
    QString errorDescription() const { return message(); }
};

/// Bytes that do not hold what their type needs (reported by the JSON reader).
class DecodeError : public VeskaError {
public:
    using VeskaError::VeskaError;
};

/// A value that cannot be written as JSON (a number that is not finite).
class EncodeError : public VeskaError {
public:
    using VeskaError::VeskaError;
};

} // namespace veska
