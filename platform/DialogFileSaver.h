#pragma once

#include "core/FileSaver.h"

#include <functional>

namespace veska {

/// The file saver of the desktop: a save dialog asks where the file goes (starting in the documents
/// folder), then one whole, atomic, owner-only write puts it there. The dialog is a widget, so the
/// start-up code hands it in as the chooser; tests hand in their own.
class DialogFileSaver : public FileSaver {
public:
    /// Answers the path the person chose for `title` and `suggestedPath`, or the empty text on cancel.
    using Chooser = std::function<QString(const QString& title, const QString& suggestedPath)>;

    explicit DialogFileSaver(Chooser chooser);

    Outcome save(const QString& title, const QString& suggestedName, const QByteArray& bytes,
                 const QString& failure) override;

private:
    Chooser m_choose;
};

} // namespace veska
