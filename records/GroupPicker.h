#pragma once

#include "core/Catalog.h"
#include "core/LocalRecord.h"
#include "design/CanvasPage.h"

#include <QString>

#include <vector>

class QPushButton;

namespace veska {

class AppModel;
class Theme;

/// Adds one practice to one of the person's routines or collections: a page titled with the
/// practice's title and "Add to a " + kind, listing the live groups of that kind (stored order) as
/// buttons named after the group ("My routine" when it has no name), and a link "Create a " + kind.
/// Pressing a group adds the practice through `AppModel::attempt` and says "Practice added."; a
/// refusal ("Already in this group.", "A group holds up to 100 practices.", or the model's own)
/// becomes the model's message. The list follows the model's records.
///
/// The link emits `createRequested`; whoever shows the picker opens the groups page of that kind.
class GroupPicker : public CanvasPage {
    Q_OBJECT

public:
    /// `kind` is "routine" or "collection".
    GroupPicker(AppModel& model, Theme& theme, const Practice& practice, const QString& kind,
                QWidget* parent = nullptr);

    const Practice& practice() const { return m_practice; }
    QString kind() const { return m_kind; }
    /// The group buttons, in list order.
    const std::vector<QPushButton*>& groupButtons() const { return m_buttons; }
    QPushButton* createLink() const { return m_create; }

    /// Appends the practice's id to the group's "session_ids" (read as the group was when listed) and
    /// saves it under its id as `kind`. Throws `VeskaError` "Already in this group." when the id is
    /// there already, "A group holds up to 100 practices." when it holds 100 or more; the save's own
    /// failures pass on. Every other payload entry stays as it was.
    static void add(AppModel& model, const LocalRecord& group, const Practice& practice, const QString& kind);

    static constexpr std::size_t maximumEntries = 100;

Q_SIGNALS:
    /// "Create a " + kind was pressed.
    void createRequested(const QString& kind);

private:
    void rebuild();

    AppModel& m_model;
    Theme& m_theme;
    Practice m_practice;
    QString m_kind;
    QWidget* m_list;
    std::vector<QPushButton*> m_buttons;
    QPushButton* m_create;
};

} // namespace veska
