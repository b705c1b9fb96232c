#pragma once

#include <QUrl>

#include <functional>

namespace veska {

/// Opens a link in the person's browser; tests replace it to see what would be opened.
class UrlOpener {
public:
    using Handler = std::function<bool(const QUrl&)>;

    /// The handler in force (QDesktopServices unless a test set another).
    static bool open(const QUrl& url);
    /// Replaces the handler; an empty one restores the desktop's.
    static void setHandler(Handler handler);
};

} // namespace veska
