/*
 * Answers for a service manager without touching one: each operation except available goes through
 * record, which logs it and may refuse it. A refusal thrown inside these coroutines reaches the
 * caller when the task is awaited.
 */
#include "support/FakeUserManager.h"

#include "core/VeskaError.h"

namespace veska::test {

void FakeUserManager::record(const QString& name, const QStringList& units)
{
    // Logged before the refusal check, so a refused call still appears; starting a.timer gives
    // "start a.timer".
    calls.append(units.isEmpty() ? name : name + QLatin1Char(' ') + units.join(QLatin1Char(' ')));
    if (refuse && *refuse == name) {
        throw VeskaError(refusal);
    }
}

QCoro::Task<bool> FakeUserManager::available()
{
    co_return answers;
}

QCoro::Task<void> FakeUserManager::reload()
{
    record(QStringLiteral("reload"));
    co_return;
}

QCoro::Task<void> FakeUserManager::enableUnitFiles(QStringList names)
{
    record(QStringLiteral("enable"), names);
    co_return;
}

QCoro::Task<void> FakeUserManager::disableUnitFiles(QStringList names)
{
    record(QStringLiteral("disable"), names);
    co_return;
}

QCoro::Task<void> FakeUserManager::startUnit(QString name)
{
    record(QStringLiteral("start"), {name});
    co_return;
}

QCoro::Task<void> FakeUserManager::stopUnit(QString name)
{
    record(QStringLiteral("stop"), {name});
    co_return;
}

} // namespace veska::test
