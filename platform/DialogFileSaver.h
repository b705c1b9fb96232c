#pragma once

#include "core/FileSaver.h"

#include <functional>

namespace veska {

/// The file saver of the desktop: the save dialog of the platform (through the portal where the desktop
/// asks for it), then one whole, atomic, owner-only write.
class DialogFileSaver : public FileSaver {
public:
    /// Answers the path the person chose for `title` and `suggestedPath`, or the empty text on cancel.
    using Chooser = std::function<QString(const QString& title, const QString& suggestedPath)>;

    /// Without a chooser the platform's save dialog asks, over the active window.
    explicit DialogFileSaver(Chooser chooser = {});

    Outcome save(const QString& title, const QString& suggestedName, const QByteArray& bytes,
                 const QString& failure) override;

private:
    Chooser m_choose;
};

} // namespace veska
