#pragma once

#include "core/AppModel.h"
#include "core/VeskaError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace veska::test {

/// The sentence of the VeskaError that `work` throws, or "(no failure)".
inline std::string failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const VeskaError& e) {
        return e.what();
    }
    return "(no failure)";
}

/// The sentence a person would be shown for what `work` throws; none when it succeeds.
inline std::optional<QString> sentenceOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        return AppModel::sentenceFor(e);
    }
    return std::nullopt;
}

/// The same for a task: awaits it and gives the sentence of what it threw.
inline QCoro::Task<std::optional<QString>> sentenceOf(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return AppModel::sentenceFor(e);
    }
    co_return std::nullopt;
}

} // namespace veska::test
