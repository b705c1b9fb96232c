/*
 * Swaps the sheet's content between the personal scene and a lone Done button, following the
 * practice it is told of. The constructor builds the Done row and calls follow once with the
 * player's current practice; later calls to follow reuse the one scene, which is built when a
 * practice first arrives.
 */
#include "player/ImagerySheet.h"

#include "session/PlayerModel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

ImagerySheet::ImagerySheet(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent,
                           PersonalSceneView::HeaderFactory header)
    : CardSheet(theme, QStringLiteral("Imagery"), parent), m_model(model), m_player(player), m_theme(theme),
      m_header(std::move(header))
{
    setObjectName(QStringLiteral("imagerySheet"));
    setWindowTitle(QStringLiteral("Imagery"));
    setAccessibleName(QStringLiteral("Imagery"));
    setMaximumCardWidth(560);
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_empty = new QWidget(m_content);
    auto* emptyRow = new QHBoxLayout(m_empty);
    emptyRow->setContentsMargins(0, 0, 0, 0);
    auto* done = new QPushButton(QStringLiteral("Done"), m_empty);
    done->setObjectName(QStringLiteral("imageryDoneButton"));
    emptyRow->addStretch(1);
    emptyRow->addWidget(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(m_empty);
    // Comes after m_content and m_empty are built, since follow adds the scene to the layout of
    // the first and sets the visibility of the second.
    follow(player.practice());
    setContent(m_content);
}

void ImagerySheet::follow(const std::optional<Practice>& practice)
{
    // The scene outlives a gap between routine entries, so the choices made stay for the next one.
    if (practice && m_scene) {
        m_scene->setPractice(*practice);
    } else if (practice) {
        // The scene's close callback accepts this dialog, so Return to player ends the sheet just
        // as Done does.
        m_scene = new PersonalSceneView(
            m_model, m_player, m_theme, *practice, [this] { accept(); }, m_content, m_header);
        m_content->layout()->addWidget(m_scene);
    }
    if (m_scene) {
        m_scene->setVisible(practice.has_value());
    }
    m_empty->setVisible(!practice);
}

} // namespace veska
