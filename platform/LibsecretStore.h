#pragma once

#include "core/SecretStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <thread>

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
    ~LibsecretStore() override;
    LibsecretStore(const LibsecretStore&) = delete;
    LibsecretStore& operator=(const LibsecretStore&) = delete;

    /// Starts reading the accounts' items on a thread of its own, so that start-up need not wait for
    /// the provider while it does other work. The first `read` of each account then takes that answer,
    /// waiting for it when it has not come yet; later reads ask the provider again. A write or a
    /// removal waits for the reading to end and drops its answer for that account.
    void prefetch(const QStringList& accounts);

    SecretRead read(const QString& account) override;
    int update(const QString& account, const QByteArray& value) override;
    int add(const QString& account, const QByteArray& value) override;
    int remove(const QString& account) override;

    QString service() const { return QString::fromUtf8(m_service); }

private:
    SecretRead readNow(const QString& account) const;
    // Waits for the prefetching thread, if any; its answers are then in m_prefetched.
    void settle();

    QByteArray m_service;
    std::thread m_prefetcher;
    std::map<QString, SecretRead> m_prefetched;
};

} // namespace veska
