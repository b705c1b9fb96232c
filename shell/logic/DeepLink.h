#pragma once

#include "core/Catalog.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veska {

/// Links of the application's own scheme ("veska://practice/<id>") that other programs may hand us.
/// Only the practices of a short allow-list are ever opened by a link.
namespace DeepLink {

inline const QString scheme = QStringLiteral("veska");
inline const QString practiceHost = QStringLiteral("practice");

/// The practice ids a link may open, in this order.
const QStringList& allowList();

/// The id a link names: the path after the host without its leading slash, or nothing when the text is
/// not a link of our scheme with the host "practice". The allow-list is not consulted.
std::optional<QString> linkedId(const QString& link);

/// The practice a link opens: its id must be on the allow-list and in `practices` (the first with that
/// id, in catalog order); otherwise null.
const Practice* practiceFor(const QString& link, const std::vector<Practice>& practices);

/// What the root view does with a link.
enum class LinkAction {
    Ignore,     ///< not ours, not allow-listed, or no such practice: nothing is said
    Keep,       ///< the launch refresh runs and nothing is loaded: kept until the refresh ends
    ShowPlayer, ///< a practice is loaded: a link never replaces or resumes it, it only shows the player
    Start,      ///< start `practice`, then show the player
};
struct LinkRoute {
    LinkAction action = LinkAction::Ignore;
    /// The practice the link opens (for `ShowPlayer` and `Start`), else null.
    const Practice* practice = nullptr;
};
LinkRoute route(const QString& link, const std::vector<Practice>& practices, bool practiceLoaded,
                bool launchRefreshing);

} // namespace DeepLink

} // namespace veska
