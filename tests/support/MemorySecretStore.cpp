/*
 * Keeps secrets in a map and reports through status codes instead of throwing. The four store
 * operations count the call first, then ask failure for a forced status, and touch the items only
 * when there is none, so a forced failure is counted but changes nothing.
 */
#include "tests/support/MemorySecretStore.h"

namespace veska {

int MemorySecretStore::failure(Operation operation) const
{
    // The store-wide status outranks one set for a single operation.
    if (m_failAll != SecretStatus::success) {
        return m_failAll;
    }
    const auto it = m_failures.find(operation);
    return it == m_failures.end() ? SecretStatus::success : it->second;
}

SecretRead MemorySecretStore::read(const QString& account)
{
    ++m_calls[Operation::Read];
    // A non-zero status is a forced failure; this test relies on success being zero.
    if (const int status = failure(Operation::Read)) {
        return SecretRead{status, std::nullopt};
    }
    const auto it = m_items.find(account);
    if (it == m_items.end()) {
        return SecretRead{SecretStatus::itemNotFound, std::nullopt};
    }
    return SecretRead{SecretStatus::success, it->second};
}

int MemorySecretStore::update(const QString& account, const QByteArray& value)
{
    ++m_calls[Operation::Update];
    if (const int status = failure(Operation::Update)) {
        return status;
    }
    const auto it = m_items.find(account);
    // An absent account is reported, not created; add is the operation that creates items.
    if (it == m_items.end()) {
        return SecretStatus::itemNotFound;
    }
    it->second = value;
    return SecretStatus::success;
}

int MemorySecretStore::add(const QString& account, const QByteArray& value)
{
    ++m_calls[Operation::Add];
    if (const int status = failure(Operation::Add)) {
        return status;
    }
    m_items[account] = value;
    return SecretStatus::success;
}

int MemorySecretStore::remove(const QString& account)
{
    ++m_calls[Operation::Remove];
    if (const int status = failure(Operation::Remove)) {
        return status;
    }
    return m_items.erase(account) != 0 ? SecretStatus::success : SecretStatus::itemNotFound;
}

void MemorySecretStore::failOn(Operation operation, int status)
{
    if (status == SecretStatus::success) {
        m_failures.erase(operation);
    } else {
        m_failures[operation] = status;
    }
}

// Failures set by failOn stay stored meanwhile and apply again once this is set back to success.
void MemorySecretStore::failAll(int status)
{
    m_failAll = status;
}

QByteArray MemorySecretStore::value(const QString& account) const
{
    const auto it = m_items.find(account);
    // An absent account and one holding an empty value look alike here; contains tells them apart.
    return it == m_items.end() ? QByteArray() : it->second;
}

int MemorySecretStore::calls(Operation operation) const
{
    const auto it = m_calls.find(operation);
    return it == m_calls.end() ? 0 : it->second;
}

int MemorySecretStore::totalCalls() const
{
    int total = 0;
    for (const auto& [op, n] : m_calls) {
        total += n;
    }
    return total;
}

} // namespace veska
