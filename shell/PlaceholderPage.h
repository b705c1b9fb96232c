#pragma once

#include "design/CanvasPage.h"

namespace veska {

class Theme;

/// The page of a screen that is not there yet: the page's name as its title over a "Coming soon."
/// empty state. It stands in the sidebar and behind the links so that every route already leads
/// somewhere.
class PlaceholderPage : public CanvasPage {
    Q_OBJECT

public:
    PlaceholderPage(Theme& theme, const QString& name, QWidget* parent = nullptr);

    QString name() const { return title(); }

    static inline const QString comingSoon = QStringLiteral("Coming soon.");
};

} // namespace veska
