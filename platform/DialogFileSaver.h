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
    /// `filter` is the dialog's name filter for the content type ("JSON document (*.json)"), empty
    /// when the type has no file pattern.
    using Chooser =
        std::function<QString(const QString& title, const QString& suggestedPath, const QString& filter)>;

    /// The dialog's name filter for a MIME type name, then every file.
    static QString filterFor(const QString& contentType);

    explicit DialogFileSaver(Chooser chooser);

    Outcome save(const QString& title, const QString& suggestedName, const QString& contentType,
                 const QByteArray& bytes, const QString& failure) override;

private:
    Chooser m_choose;
};

} // namespace veska
