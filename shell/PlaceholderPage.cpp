/*
 * Fills a canvas page with a single leaf empty state, which the stretch added after it holds up.
 */
#include "shell/PlaceholderPage.h"

#include "design/EmptyState.h"

namespace veska {

PlaceholderPage::PlaceholderPage(Theme& theme, const QString& name, QWidget* parent)
    : CanvasPage(theme, name, QString(), parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    addContent(new EmptyState(theme, QStringLiteral("leaf"), comingSoon));
    addStretch();
}

} // namespace veska
