#include "player/ImagerySheet.h"

#include "player/PersonalSceneView.h"
#include "session/PlayerModel.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

ImagerySheet::ImagerySheet(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("imagerySheet"));
    setWindowTitle(QStringLiteral("Imagery"));
    setAccessibleName(QStringLiteral("Imagery"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (const auto& practice = player.practice()) {
        column->addWidget(new PersonalSceneView(
            model, player, theme, *practice, [this] { accept(); }, this));
    } else {
        auto* done = new QPushButton(QStringLiteral("Done"), this);
        done->setObjectName(QStringLiteral("imageryDoneButton"));
        column->addStretch(1);
        column->addWidget(done, 0, Qt::AlignRight);
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
    }
    resize(480, 720);
}

} // namespace veska
