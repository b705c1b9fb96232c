#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace veska {

class PlayerModel;

/// The quiet end of a sleep-mode session over whatever it covers (the player screen, or the whole
/// window): black, with the session-ended content in white. Visible exactly while the player's
/// `quietComplete` is set; it swallows every click, so nothing underneath reacts until "Return to
/// Orlenby" clears it. It keeps the size of its parent.
class QuietEnding : public QWidget {
    Q_OBJECT

public:
    explicit QuietEnding(PlayerModel& player, QWidget* parent = nullptr);

    QPushButton* returnButton() const { return m_return; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* lineLabel() const { return m_line; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void follow();
    void trackParent();

    PlayerModel& m_player;
    QLabel* m_title = nullptr;
    QLabel* m_line = nullptr;
    QPushButton* m_return = nullptr;
    QPointer<QWidget> m_host;
};

} // namespace veska
