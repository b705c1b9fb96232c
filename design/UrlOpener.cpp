/*
 * Sends each link to one replaceable handler shared by the process, or to the desktop service
 * while that handler is empty.
 */
#include "design/UrlOpener.h"

#include <QDesktopServices>

namespace veska {

namespace {
UrlOpener::Handler& handler()
{
    static UrlOpener::Handler h;
    return h;
}
} // namespace

bool UrlOpener::open(const QUrl& url)
{
    if (handler()) {
        return handler()(url);
    }
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace veska
