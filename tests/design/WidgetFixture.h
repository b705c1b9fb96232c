#pragma once

// Shared set-up of the design widget tests: a model on a throw-away folder with an in-memory secret
// store and a fixed clock, a theme that follows its preferences, the application fonts registered, and
// helpers to render and probe pixels.

#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "design/Fonts.h"
#include "design/PhotoLoader.h"
#include "design/Theme.h"
#include "support/TestSupport.h"
#include "tests/support/MemorySecretStore.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace veska::test {

class WidgetModel {
public:
    explicit WidgetModel(const QString& theme = QStringLiteral("Evergreen"),
                         QDateTime now = QDateTime(QDate(2025, 3, 13), QTime(15, 0), Qt::UTC))
        : m_now(std::move(now))
    {
        Fonts::registerApplicationFonts();
        AppEnvironment environment;
        environment.storageRoot = m_dir.path() + QStringLiteral("/Veska");
        environment.secrets = std::make_shared<MemorySecretStore>();
        environment.clock = [this] { return m_now; };
        m_model = std::make_unique<AppModel>(environment);
        // The widgets see only the theme; it follows the model's preferences as the application's does.
        QObject::connect(m_model.get(), &AppModel::preferencesChanged, &m_theme, [this] { follow(); });
        follow();
        setTheme(theme);
        setLanguage(QStringLiteral("en"));
    }

    AppModel& operator*() { return *m_model; }
    AppModel* operator->() { return m_model.get(); }
    AppModel& model() { return *m_model; }
    Theme& theme() { return m_theme; }
    /// Photos through the model's media download.
    PhotoLoader::Fetch fetch()
    {
        return [this](QString asset) { return m_model->fetchMedia(std::move(asset)); };
    }
    Clock clock() const
    {
        return [this] { return m_now; };
    }

    void setTheme(const QString& theme)
    {
        m_model->updatePreferences([&](Preferences& p) { p.theme = theme; });
    }
    void setLanguage(const QString& language)
    {
        m_model->updatePreferences([&](Preferences& p) { p.language = language; });
    }
    void addCompletion(const QDateTime& when)
    {
        Payload payload;
        payload[PayloadKey::date] = JSONValue(Codec::isoDate(when));
        m_model->save(RecordKind::completion, payload, AppModel::newID());
    }
    QString root() const { return m_dir.path() + QStringLiteral("/Veska"); }

private:
    void follow()
    {
        m_theme.setName(m_model->preferences().theme);
        m_theme.setLargeText(m_model->preferences().largeText);
        m_theme.setLanguage(m_model->preferences().language);
    }

    TempDir m_dir;
    QDateTime m_now;
    Theme m_theme;
    std::unique_ptr<AppModel> m_model;
};

/// Lays `widget` out at `size`, shows it offscreen and grabs what it paints.
inline QImage render(QWidget& widget, const QSize& size)
{
    widget.resize(size);
    widget.show();
    QApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

/// Whether `actual` is `expected` within `tolerance` per channel (alpha blending rounds).
inline ::testing::AssertionResult sameColour(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    const bool close = std::abs(actual.red() - expected.red()) <= tolerance &&
                       std::abs(actual.green() - expected.green()) <= tolerance &&
                       std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (close) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

inline QColor pixel(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

/// `over` at `opacity` composited on `under`.
inline QColor blend(const QColor& under, const QColor& over, double opacity)
{
    auto mix = [&](int a, int b) { return int(std::lround(a * (1 - opacity) + b * opacity)); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

} // namespace veska::test
