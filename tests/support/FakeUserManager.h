#pragma once

// A service manager that only remembers: each call with its unit names, whether it answers at all, and
// a switch that makes one kind of call refuse.

#include "core/UserManager.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veska::test {

class FakeUserManager : public UserManager {
public:
    QCoro::Task<bool> available() override;
    QCoro::Task<void> reload() override;
    QCoro::Task<void> enableUnitFiles(QStringList names) override;
    QCoro::Task<void> disableUnitFiles(QStringList names) override;
    QCoro::Task<void> startUnit(QString name) override;
    QCoro::Task<void> stopUnit(QString name) override;

    /// Each call as "name" or "name unit…" ("enable orlenby-reminder.timer"), in order; `available`
    /// is left out.
    QStringList calls;
    bool answers = true;
    /// The call ("reload", "enable", "disable", "start", "stop") that refuses with `refusal`.
    std::optional<QString> refuse;
    QString refusal = QStringLiteral("The session's service manager did not take the reminder timer.");

private:
    void record(const QString& name, const QStringList& units = {});
};

} // namespace veska::test
