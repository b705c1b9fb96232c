#pragma once

#include "session/UserDefaults.h"

namespace veska {

/// The person's own settings file (QSettings of the application).
class SettingsDefaults final : public UserDefaults {
public:
    std::optional<QString> string(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
};

} // namespace veska
