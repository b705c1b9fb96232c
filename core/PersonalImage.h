#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veska {

class AppModel;

/// Picks a picture and turns it into the JPEG the scene sheet keeps. The desktop's file dialog and image
/// decoder stand behind the real one (platform/); tests hand in their own chooser.
class ImagePreparer {
public:
    virtual ~ImagePreparer() = default;
    /// The file the person picked, or none when the chooser was closed.
    virtual std::optional<QString> choose() = 0;
    /// Reads the picture at `path` and answers the JPEG bytes to keep (at most 1600 pixels on the
    /// longer side, upright). Throws `VeskaError` with the sentence a person reads.
    virtual QByteArray prepare(const QString& path) = 0;
};

/// The profile's one personal picture: "personal-scene-" + scope + ".jpg" in the storage folder. It is
/// the profile's own: never synchronised, and kept until the person removes it.
namespace PersonalImage {

inline constexpr qint64 maxBytes = 4194304;
inline constexpr qint64 maxPixels = 64000000;
inline constexpr int maxSide = 1600;
inline constexpr int quality = 85;
inline const QString tooLarge = QStringLiteral("Choose a JPG or PNG under 4 MB.");
inline const QString cannotPrepare = QStringLiteral("Cannot prepare image.");
inline const QString cannotSave = QStringLiteral("Cannot save image.");

/// Whether a JPEG's marker structure, followed from its start marker through each segment and each
/// scan's coded data, reaches the end marker: false for a file cut short anywhere. Bytes after the end
/// marker are not looked at.
bool reachesEndMarker(const QByteArray& jpeg);

/// Where the picture of the current scope lives.
QString path(const AppModel& model);
/// Prepares `picked` and writes it whole (owner-only) in place of an earlier picture; answers the bytes
/// written. Throws `VeskaError`; on any failure the earlier picture stays as it was.
QByteArray import(const AppModel& model, ImagePreparer& preparer, const QString& picked);
/// The stored picture's bytes, or empty when there is none or it cannot be read (silently).
QByteArray load(const AppModel& model);
/// Deletes the stored picture when there is one; a failed deletion throws the file system's sentence.
void remove(const AppModel& model);

} // namespace PersonalImage

} // namespace veska
