#pragma once

#include <QDialog>

namespace veska {

class AppModel;
class PlayerModel;
class Theme;

/// The imagery sheet over the player: the personal scene of the loaded practice, or only "Done" when
/// none is loaded. A new sheet each time it opens, so its choices and its motion clock start afresh.
class ImagerySheet : public QDialog {
    Q_OBJECT

public:
    ImagerySheet(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent = nullptr);
};

} // namespace veska
