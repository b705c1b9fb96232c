#include "shell/PracticeMenu.h"

#include "session/PlayerModel.h"

#include <QAction>

namespace veska {

PracticeMenu::PracticeMenu(PlayerModel& player, QWidget* parent)
    : QMenu(QStringLiteral("Practice"), parent), m_player(player),
      m_pause(addAction(QStringLiteral("Pause"))), m_finish(addAction(QStringLiteral("Finish practice")))
{
    setObjectName(QStringLiteral("practiceMenu"));
    m_pause->setObjectName(QStringLiteral("pauseAction"));
    m_finish->setObjectName(QStringLiteral("finishAction"));
    // Input methods may claim Ctrl+Space for themselves; the menu item stays the way that always works.
    m_pause->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    m_finish->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    m_pause->setShortcutContext(Qt::ApplicationShortcut);
    m_finish->setShortcutContext(Qt::ApplicationShortcut);

    connect(m_pause, &QAction::triggered, this, [this] {
        if (!m_player.practice()) {
            return;
        }
        if (m_player.paused()) {
            m_player.resume();
        } else {
            m_player.pause();
        }
    });
    connect(m_finish, &QAction::triggered, this, [this] {
        if (m_player.practice()) {
            m_player.finish(false);
        }
    });
    connect(&player, &PlayerModel::practiceChanged, this, &PracticeMenu::follow);
    connect(&player, &PlayerModel::pausedChanged, this, &PracticeMenu::follow);
    follow();
}

void PracticeMenu::follow()
{
    const bool loaded = m_player.practice().has_value();
    m_pause->setText(m_player.paused() ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    m_pause->setEnabled(loaded);
    m_finish->setEnabled(loaded);
}

} // namespace veska
