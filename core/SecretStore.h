#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veska {

/// Outcome codes of a secret store call. They keep the numbering of the keychain that the stored items
/// were first designed for, so that a status shown to a person means the same on every platform.
/// Only `itemNotFound` means "there is no such item"; every other non-zero code is a failure, and a
/// caller must never treat one as an absent item (a new record key would then replace the real one).
namespace SecretStatus {
inline constexpr int success = 0;
/// A search that ran and found no item.
inline constexpr int itemNotFound = -25300;
/// No session bus, or no Secret Service provider on it.
inline constexpr int notAvailable = -25291;
/// The item's collection is locked and could not be unlocked.
inline constexpr int locked = -25308;
/// The person dismissed the unlock prompt (or no prompt could be shown).
inline constexpr int dismissed = -128;
/// The provider answered with an error of its own.
inline constexpr int failed = -2070;
} // namespace SecretStatus

/// The answer to reading one item: `value` is set only when `status` is success and the provider gave
/// the item's bytes.
struct SecretRead {
    int status = SecretStatus::itemNotFound;
    std::optional<QByteArray> value;
};

/// The items of one service in the person's secret store, addressed by account name.
/// Implementations never prompt beyond what the platform does on its own and never retry.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// The bytes of the account's item, or `itemNotFound`, or a failure status.
    virtual SecretRead read(const QString& account) = 0;
    /// Replaces the value of the account's existing item and nothing else; `itemNotFound` when there is
    /// none, and then nothing is written.
    virtual int update(const QString& account, const QByteArray& value) = 0;
    /// Adds a new item; called only after `update` found none.
    virtual int add(const QString& account, const QByteArray& value) = 0;
    /// Removes the account's item; `itemNotFound` when there was none.
    virtual int remove(const QString& account) = 0;
};

} // namespace veska
