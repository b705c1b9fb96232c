#pragma once

#include "core/Catalog.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

namespace veska {

/// What the saved, learn and offline pages link to outside the records screens: a practice's page,
/// a grid of practice cards, the pages behind the saved page's tiles, and the system browser.
/// Whoever shows the pages hands them in; an unset one leaves its link doing nothing (an unset grid
/// shows nothing).
struct LibraryLinks {
    std::function<QWidget*(const Practice& practice)> practicePage;
    std::function<QWidget*(const std::vector<Practice>& practices)> practiceGrid;
    std::function<QWidget*()> collectionsPage;
    std::function<QWidget*()> learnPage;
    std::function<QWidget*()> trendsPage;
    std::function<QWidget*()> offlinePage;
    std::function<bool(const QUrl& url)> openUrl;
};

} // namespace veska
