#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

namespace veska {

/// The constant tables and small pure computations shared by the calm visuals around a session (the
/// scene's motion and dimming, the bubble mixer's channels) and by the body map. Every table is built
/// once on first use (function-local statics, so two first uses on different threads are safe) and
/// nothing here changes afterwards: every function may be called from any thread.
namespace Ambient {

/// One area of the body map. `x` and `y` are the centre of its dot in a design space 200 wide and
/// 270 high, origin at the top left. `practices` holds exactly two catalog ids; the first weighs more.
struct Area {
    QString id;
    QString label;
    double x = 0;
    double y = 0;
    bool head = false;
    QStringList practices;
};

/// One choice of the scene sheet's motion picker.
struct MotionOption {
    QString key;
    QString label;
};

/// The motion kinds; "auto" is the option that takes the kind from the scene.
namespace MotionKind {
inline const QString waves = QStringLiteral("waves");
inline const QString stars = QStringLiteral("stars");
inline const QString mist = QStringLiteral("mist");
inline const QString none = QStringLiteral("none");
inline const QString automatic = QStringLiteral("auto");
} // namespace MotionKind

/// Scene name → motion kind.
const std::map<QString, QString>& sceneMotion();
/// The motion picker's options in display order, "auto" first.
const std::vector<MotionOption>& motionOptions();
/// The dimming choices in whole minutes; 0 means no dimming.
const std::vector<int>& dimOptions();

/// Opacity of the dimming veil after `elapsed` seconds: 0 for no dim time, otherwise growing evenly to
/// 0.85 over `dimMinutes` minutes and staying there.
double dimFraction(int dimMinutes, double elapsed);

/// The number of mixer channels: one per sound layer.
inline constexpr std::size_t channelCount = 6;
/// The short channel names in sound-layer order (rain, ocean, bowl, binaural, 432 Hz, 528 Hz).
const std::array<QString, channelCount>& channelNames();
/// The channels' directions from the mixer's centre in degrees, screen coordinates (0 right,
/// clockwise because y grows downwards): -90 puts "Rain" at the top.
const std::array<double, channelCount>& channelAngles();

/// The level of a bubble at `x` = its distance from the centre / the ring radius: 1 on or inside the
/// centre, falling linearly to 0 at the ring, in hundredths (halves away from zero). NaN gives 0.
double level(double x);
/// The inverse: the distance fraction of a level, 1 (on the ring) for 0 or less, 0 for 1 or more.
double distance(double level);

/// The ten body-map areas in table order.
const std::vector<Area>& areas();
/// The area with `id`, or null.
const Area* area(const QString& id);
/// The sentence shown while a head area is picked.
const QString& urgentHelp();

/// Practice ids for the picked areas, best first: each picked area adds 2 to its first practice and 1
/// to its second; equal scores in character-code order of the id; at most `limit` ids.
QStringList suggestions(const QSet<QString>& picked, int limit = 3);
/// Whether a head area is picked.
bool includesHead(const QSet<QString>& picked);
/// The picked areas' labels in table order joined with ", ", at most 200 characters.
QString labels(const QSet<QString>& picked);

} // namespace Ambient

} // namespace veska
