#pragma once

#include "core/Catalog.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace veska {

/// One row of the goal tiles: the goal key, its label, its icon name and what a screen reader says.
struct GoalChoice {
    QString key;
    QString label;
    QString icon;
    QString accessibleLabel;
};

/// One row of the media chips: the media kind, its icon name and its label.
struct MediaChoice {
    QString key;
    QString icon;
    QString label;
};

/// The five filters of the catalog browser and what they keep. The filters are view state: a newly
/// opened browser starts from these values (or from a caller's goal and length).
struct CatalogFilter {
    /// The value of `goal` and `method` that lets every practice through.
    static inline const QString all = QStringLiteral("All");

    /// Free text, used as typed (never trimmed).
    QString query;
    /// A goal key or "All".
    QString goal = all;
    /// Longest length in minutes; 0 means any length.
    qint64 minutes = 0;
    /// A practice method or "All".
    QString method = all;
    /// Media kind "audio", "sound" or "silent"; empty means any.
    QString media;

    /// The browser as a goal tile or a length chip opens it.
    static CatalogFilter opened(const QString& goal = all, qint64 minutes = 0);

    /// Whether any filter differs from its initial value; the "Clear" chip shows exactly then.
    bool anyFilterSet() const;
    /// Back to every initial value.
    void clear();
    /// Whether the practice passes all five filters.
    bool keeps(const Practice& practice) const;
    /// The practices that pass, in catalog order.
    std::vector<Practice> filtered(const std::vector<Practice>& practices) const;

    /// The goal tiles, in order.
    static const std::vector<GoalChoice>& goalChoices();
    /// The length chips in minutes, in order (0 is "Any").
    static const std::vector<qint64>& lengthChoices();
    /// The media chips, in order.
    static const std::vector<MediaChoice>& mediaChoices();

    /// Each method of the whole catalog once, in ascending order (an empty method included).
    static QStringList methodChoices(const std::vector<Practice>& practices);
    /// "Any" for 0, otherwise "≤ " followed by the minutes and "m".
    static QString lengthLabel(qint64 minutes);
    /// The number of practices shown, or "Nothing matches".
    static QString countLabel(std::size_t count);
    /// How a screen reader says a length chip: "Any length", "Up to 1 minute", "Up to 3 minutes".
    static QString lengthSpokenLabel(qint64 minutes);
    /// How a screen reader says the count: "1 practice", "18 practices", or "Nothing matches".
    static QString countSpokenLabel(std::size_t count);

    /// What a tile click leaves in `goal`: a second click on the chosen goal goes back to "All".
    static QString toggledGoal(const QString& current, const QString& clicked);
    /// What a method chip click leaves in `method`: a second click goes back to "All".
    static QString toggledMethod(const QString& current, const QString& clicked);
    /// What a media chip click leaves in `media`: a second click goes back to any media.
    static QString toggledMedia(const QString& current, const QString& clicked);

    /// The media kind of a practice: "audio" with a recording (whatever its sound), "sound" with a
    /// background sound, otherwise "silent".
    static QString mediaKind(const Practice& practice);

    friend bool operator==(const CatalogFilter&, const CatalogFilter&) = default;
};

} // namespace veska
