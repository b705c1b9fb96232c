#pragma once

#include "core/Catalog.h"

#include <QWidget>

#include <functional>

namespace veska {

/// The pages outside the records screens that a group's detail links to: a practice's own page and
/// the catalog browser opened on "All" and any length. Whoever shows the groups page hands them in;
/// an unset one leaves its link doing nothing.
struct GroupLinks {
    std::function<QWidget*(const Practice& practice)> practicePage;
    std::function<QWidget*()> explorePage;
};

} // namespace veska
