#pragma once

#include "design/CardSheet.h"

class QAbstractButton;
class QLabel;

namespace veska {

class IconTile;
class PlayerModel;
class Theme;

/// The notice for a practice with nothing to hear: "No audio added", a sentence, three answers
/// (voice guidance, a background sound, silence) and "Don't show again". Each answer goes to the
/// player, which clears its `mediaNotice` (the owner then closes this dialog). Escape or closing the
/// window writes false into `mediaNotice` itself. The texts never change with the practice. It is a
/// framed card over a dimmed backdrop that covers its parent, the player screen.
class AudioNotice : public CardSheet {
    Q_OBJECT

public:
    AudioNotice(PlayerModel& player, Theme& theme, QWidget* parent = nullptr);

    IconTile* voiceTile() const { return m_voice; }
    IconTile* soundTile() const { return m_sound; }
    IconTile* silenceTile() const { return m_silence; }
    QAbstractButton* dontShowButton() const { return m_dontShow; }

private:
    void restyle();
    void answer(int choice, bool dontAskAgain);

    PlayerModel& m_player;
    Theme& m_theme;
    IconTile* m_voice;
    IconTile* m_sound;
    IconTile* m_silence;
    QAbstractButton* m_dontShow;
    QLabel* m_title;
    QLabel* m_line;
};

} // namespace veska
