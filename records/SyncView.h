#pragma once

#include "design/CanvasPage.h"

class QLabel;
class QPushButton;

namespace veska {

class AppModel;
class Theme;
class LazyColumn;

/// The page on which the person syncs the profile's records by hand and settles the conflicts a
/// sync left behind ("Your records, together." / "Sync · n pending"). "Sync now" runs the sync in
/// the model's guarded runner (disabled while it is busy); one card per conflict shows both copies as
/// compact JSON and offers "Keep this device" and "Use server copy" (usable while busy). Everything
/// is drawn from what the model publishes; the page keeps nothing.
class SyncView : public CanvasPage {
    Q_OBJECT

public:
    SyncView(AppModel& model, Theme& theme, QWidget* parent = nullptr);

    /// "Sync now": the sync through the guarded runner (a press while it is busy is dropped).
    void syncNow();
    /// Settles the conflict at `index` of the model's list, keeping this device's copy or the server's.
    void resolve(int index, bool keepLocal);

    QPushButton* syncButton() const { return m_sync; }
    QLabel* noConflictsLabel() const { return m_none; }
    LazyColumn* conflictList() const { return m_list; }

private:
    void refreshHeading();
    void refreshConflicts();
    QWidget* buildCard(int index, QWidget* parent);

    AppModel& m_model;
    Theme& m_theme;
    QPushButton* m_sync = nullptr;
    QLabel* m_none = nullptr;
    LazyColumn* m_list = nullptr;
};

} // namespace veska
