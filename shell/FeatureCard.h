#pragma once

#include "core/Catalog.h"

#include <QWidget>

class QPushButton;

namespace veska {

class AppModel;
class Theme;
class PlayerModel;

/// The large evening card of one featured practice, 290 points high with corners of radius 20: the
/// "ocean" picture under a gradient that darkens to night blue, the eyebrow "SETTLE INTO YOUR EVENING"
/// in warm gold, the title in full (serif, 30), its facts in white and a gold "Begin" button that opens
/// the practice's detail page on the nearest `Navigator` (and emits `opened`).
class FeatureCard : public QWidget {
    Q_OBJECT

public:
    FeatureCard(AppModel& model, PlayerModel& player, Theme& theme, const Practice& practice,
                QWidget* parent = nullptr);

    const Practice& practice() const { return m_practice; }
    QPushButton* beginButton() const { return m_begin; }

    static constexpr int cardHeight = 290;
    static constexpr double cornerRadius = 20;
    static constexpr quint32 gold = 0xE9D9B6;
    static constexpr quint32 navy = 0x14213A;
    static constexpr quint32 nightBlue = 0x0B1426;

Q_SIGNALS:
    void opened(const veska::Practice& practice);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    Practice m_practice;
    QPushButton* m_begin;
};

} // namespace veska
