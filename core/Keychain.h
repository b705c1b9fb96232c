#pragma once

#include "core/SecretStore.h"

#include <QByteArray>
#include <QString>

namespace veska {

/// The application's two secrets in the person's keyring, one item per account name.
/// Every call reads the store afresh and keeps nothing between calls.
namespace Keychain {

/// The session token of the signed-in account.
inline const QString tokenAccount = QStringLiteral("current");
/// The record key (32 bytes as standard base64 text).
inline const QString recordKeyAccount = QStringLiteral("private-records-v1");

/// The item's bytes as stored; empty when there is no item. Any outcome other than "found, with data"
/// or "not found" fails with "Keyring is unavailable (<status>).".
QByteArray readData(SecretStore& store, const QString& account);

/// The item's text; empty when there is no item or its bytes are not UTF-8. Fails as `readData`.
QString read(SecretStore& store, const QString& account);

/// Writes `value` into the one item of `account`, changing only its value; adds an item only when
/// none exists. The empty value removes the item.
void write(SecretStore& store, const QString& value, const QString& account);

} // namespace Keychain

} // namespace veska
