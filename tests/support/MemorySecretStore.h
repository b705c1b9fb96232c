#pragma once

#include "core/SecretStore.h"

#include <map>

namespace veska {

/// A secret store held in memory, for tests and benchmarks; the application itself never uses it.
/// Each operation can be made to fail with a chosen status, leaving every item as it was.
class MemorySecretStore : public SecretStore {
public:
    enum class Operation { Read, Update, Add, Remove };

    SecretRead read(const QString& account) override;
    int update(const QString& account, const QByteArray& value) override;
    int add(const QString& account, const QByteArray& value) override;
    int remove(const QString& account) override;

    /// From now on `operation` answers `status` without touching any item; success clears it.
    void failOn(Operation operation, int status);
    /// Every operation answers `status`, as a locked or unreachable store does; success clears it.
    void failAll(int status);

    /// Seeds or inspects the items directly, bypassing the failures and the call counts.
    void put(const QString& account, const QByteArray& value) { m_items[account] = value; }
    void erase(const QString& account) { m_items.erase(account); }
    bool contains(const QString& account) const { return m_items.count(account) != 0; }
    QByteArray value(const QString& account) const;
    const std::map<QString, QByteArray>& items() const { return m_items; }

    /// How many calls each operation received (failed ones included).
    int calls(Operation operation) const;
    int totalCalls() const;

private:
    int failure(Operation operation) const;

    std::map<QString, QByteArray> m_items;
    std::map<Operation, int> m_failures;
    std::map<Operation, int> m_calls;
    int m_failAll = SecretStatus::success;
};

} // namespace veska
