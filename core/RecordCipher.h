#pragma once

#include "core/SecretStore.h"

#include <QByteArray>
#include <QString>

#include <future>

#include <functional>

namespace veska {

/// AES-256-GCM sealing of the record files under the device's one record key, kept in the keyring.
/// Each call reads the key afresh; nothing is kept between calls.
namespace RecordCipher {

inline constexpr int keyLength = 32;
inline constexpr int nonceLength = 12;
inline constexpr int tagLength = 16;
/// The sealed form of an empty plaintext: nonce and tag.
inline constexpr int minimumSealedLength = nonceLength + tagLength;

/// Asked just before a new key would be made; false refuses, because data sealed under a lost key
/// exists and a new key would leave it unreadable for good.
using KeyCreationCheck = std::function<bool()>;

/// The 32-byte record key. Without a stored key: made and stored when `create` is true and `mayCreate`
/// (when given) agrees, otherwise "Private record key is unavailable; data is preserved.". A stored key
/// that is not base64 text of exactly 32 bytes fails with "Invalid private record key; data is
/// preserved." and is never replaced. Keyring failures are passed on.
QByteArray key(SecretStore& store, bool create, const KeyCreationCheck& mayCreate = {});

/// Nonce (12 bytes), ciphertext and tag (16 bytes), with `context`'s UTF-8 bytes as associated data;
/// the key is made on first use.
QByteArray seal(SecretStore& store, const QString& context, const QByteArray& plaintext,
                const KeyCreationCheck& mayCreate = {});

/// The plaintext of `sealed`, which must have been sealed with the same context. A box shorter than 28
/// bytes fails before the keyring is read; a wrong key, context or any altered byte fails to open.
QByteArray open(SecretStore& store, const QString& context, const QByteArray& sealed);

/// Starts making the cipher and the digest ready on a thread of its own (the crypto library reads its
/// configuration and sets up its algorithms on first use), so that start-up does not wait for it when it
/// first names a profile's file or opens it. Everything here works without it. The caller keeps the
/// result until the work is surely over (its destructor waits for it), at the latest until it ends.
std::future<void> prepareAhead();

} // namespace RecordCipher

} // namespace veska
