/*
 * Shows the running session as three centred texts over one button, all read from the player
 * model. The player's signals for practice, elapsed time and pause lead to refresh(), which
 * rewrites the texts, while a preferences change leads to restyle(), which sets the fonts alone.
 * No session state is kept in the widget, so each refresh starts from what the player reports at
 * that moment.
 */
#include "shell/PlayerSheet.h"

#include "core/AppModel.h"
#include "design/Fonts.h"
#include "design/Typography.h"
#include "session/PlayerModel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

namespace {

QLabel* plainLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Step texts come from the catalog, which a server may supply: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

PlayerSheet::PlayerSheet(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme),
      m_title(plainLabel(QStringLiteral("playerTitle"), this)),
      m_step(plainLabel(QStringLiteral("playerStep"), this)),
      m_clock(plainLabel(QStringLiteral("playerClock"), this)),
      m_finish(new QPushButton(QStringLiteral("Finish"), this))
{
    setObjectName(QStringLiteral("playerSheet"));
    m_finish->setObjectName(QStringLiteral("finishButton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 32);
    column->setSpacing(18);
    // Spare height is split 1 to 2 with the closing stretch: of 300 spare pixels 100 go above the
    // texts, so the block sits above the middle.
    column->addStretch(1);
    column->addWidget(m_title);
    column->addWidget(m_step);
    column->addWidget(m_clock);
    column->addWidget(m_finish, 0, Qt::AlignHCenter);
    column->addStretch(2);

    connect(m_finish, &QPushButton::clicked, this, [this] { m_player.finish(false); });
    connect(&player, &PlayerModel::practiceChanged, this, &PlayerSheet::refresh);
    connect(&player, &PlayerModel::elapsedChanged, this, &PlayerSheet::refresh);
    connect(&player, &PlayerModel::pausedChanged, this, &PlayerSheet::refresh);
    connect(&model, &AppModel::preferencesChanged, this, &PlayerSheet::restyle);
    // The signals report later changes only, so the first fonts and texts are set here.
    restyle();
    refresh();
}

void PlayerSheet::restyle()
{
    m_title->setFont(Typography::font(TextStyle::Title, this));
    m_step->setFont(Typography::font(TextStyle::Title3, this));
    m_clock->setFont(Fonts::systemFont(40, QFont::Light));
}

void PlayerSheet::refresh()
{
    const auto& practice = m_player.practice();
    m_finish->setEnabled(practice.has_value());
    // The practice is optional and must not be dereferenced when empty, so this branch returns
    // before the title is read.
    if (!practice) {
        m_title->setText(QString());
        m_step->setText(QStringLiteral("Your session has ended."));
        m_clock->setText(m_player.remainingText());
        return;
    }
    m_title->setText(practice->title);
    m_step->setText(m_player.currentStepText());
    m_clock->setText(m_player.remainingText());
}

} // namespace veska
