#pragma once

#include "core/PersonalImage.h"

#include <QSize>

#include <functional>

namespace veska {

/// The desktop's image preparer: the chooser (a file dialog for JPEG and PNG, handed in by the start-up
/// code) picks the file; Qt's image reader decodes it. The file is read once, whole, and only when it
/// is at most 4 MiB; the header's size is checked before any pixel is decoded, and the picture is
/// decoded already reduced where the format allows, then turned upright and encoded as JPEG.
class QtImagePreparer : public ImagePreparer {
public:
    /// Answers the picked path, or the empty text when the person cancelled.
    using Chooser = std::function<QString()>;
    explicit QtImagePreparer(Chooser chooser);

    std::optional<QString> choose() override;
    QByteArray prepare(const QString& path) override;

    /// The size to decode to: the longer side at most 1600, proportions kept, never enlarged.
    static QSize reducedSize(QSize size);

private:
    Chooser m_choose;
};

} // namespace veska
