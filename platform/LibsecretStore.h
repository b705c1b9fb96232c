#pragma once

#include "core/SecretStore.h"

#include <QByteArray>
#include <QString>

namespace veska {

/// Items of the Secret Service (gnome-keyring, KWallet, KeePassXC) over libsecret, one generic item per
/// account with the attributes "service" and "account".
///
/// A locked collection is unlocked through the provider's own prompt; a dismissed prompt, a collection
/// that stays locked, a missing session bus or provider each give their own failure status, never
/// `itemNotFound`. Writes change the value of the one item found and add an item only after a search
/// that ran found none. The calls are synchronous and need no running GLib main loop.
class LibsecretStore : public SecretStore {
public:
    /// The service of the application's own items.
    static QString applicationService();

    /// `service` names the items' service; tests pass a name of their own so that they never meet the
    /// application's items.
    explicit LibsecretStore(const QString& service);

    SecretRead read(const QString& account) override;
    int update(const QString& account, const QByteArray& value) override;
    int add(const QString& account, const QByteArray& value) override;
    int remove(const QString& account) override;

    QString service() const { return QString::fromUtf8(m_service); }

private:
    QByteArray m_service;
};

} // namespace veska
