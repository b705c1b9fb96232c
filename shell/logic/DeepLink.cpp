#include "shell/logic/DeepLink.h"

#include <QUrl>

namespace veska::DeepLink {

const QStringList& allowList()
{
    static const QStringList ids = {QStringLiteral("quiet-rest"), QStringLiteral("comfortable-breathing")};
    return ids;
}

std::optional<QString> linkedId(const QString& link)
{
    // QUrl lower-cases the scheme and the host, which would let "VESKA://PRACTICE/..." through;
    // the comparison must be made on the text as it was sent.
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    if (colon < 0 || link.left(colon) != scheme) {
        return std::nullopt;
    }
    const QStringView rest = QStringView(link).mid(colon + 1);
    if (!rest.startsWith(QLatin1String("//"))) {
        return std::nullopt;
    }
    const QStringView afterSlashes = rest.mid(2);
    qsizetype authorityEnd = 0;
    while (authorityEnd < afterSlashes.size()) {
        const QChar c = afterSlashes.at(authorityEnd);
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')) {
            break;
        }
        ++authorityEnd;
    }
    QStringView host = afterSlashes.left(authorityEnd);
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        host = host.mid(at + 1);
    }
    const qsizetype portColon = host.indexOf(QLatin1Char(':'));
    if (portColon >= 0) {
        const QStringView port = host.mid(portColon + 1);
        for (const QChar c : port) {
            if (!c.isDigit() || c.unicode() > 0x7F) {
                return std::nullopt;
            }
        }
        host = host.left(portColon);
    }
    if (host != practiceHost) {
        return std::nullopt;
    }

    QStringView path = afterSlashes.mid(authorityEnd);
    const qsizetype pathEnd = [&] {
        for (qsizetype i = 0; i < path.size(); ++i) {
            if (path.at(i) == QLatin1Char('?') || path.at(i) == QLatin1Char('#')) {
                return i;
            }
        }
        return path.size();
    }();
    path = path.left(pathEnd);
    // A link's path reads without one trailing slash, so ".../quiet-rest/" names the same practice
    // as ".../quiet-rest".
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    return decoded.mid(1);
}

const Practice* practiceFor(const QString& link, const std::vector<Practice>& practices)
{
    const std::optional<QString> id = linkedId(link);
    if (!id || !allowList().contains(*id)) {
        return nullptr;
    }
    return findPractice(practices, *id);
}

LinkRoute route(const QString& link, const std::vector<Practice>& practices, bool practiceLoaded,
                bool launchRefreshing)
{
    const std::optional<QString> id = linkedId(link);
    if (!id || !allowList().contains(*id)) {
        return {};
    }
    // A link that started the application waits for the launch refresh, which may bring the practice.
    if (launchRefreshing && !practiceLoaded) {
        return {LinkAction::Keep, nullptr};
    }
    const Practice* practice = practiceFor(link, practices);
    if (!practice) {
        return {};
    }
    return {practiceLoaded ? LinkAction::ShowPlayer : LinkAction::Start, practice};
}

} // namespace veska::DeepLink
