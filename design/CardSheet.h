#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPainter;
class QScrollArea;

namespace veska {

class Theme;

/// A dialog shown inside its host rather than as a window of its own: it covers the host with a dimmed
/// backdrop and shows, centred, a framed card (the page's colour, an outline and a soft shadow) with an
/// optional heading over its content. The card is as tall as its content needs and never taller than
/// the host allows; when the host is short the content scrolls inside the card, so no part of it is
/// ever out of reach. Nothing under the backdrop is cut through: it is covered whole, and while the sheet
/// is shown what lies beneath stands still, drawn as it was when the sheet came. Escape rejects,
/// as in any dialog, and Tab stays inside the card.
class CardSheet : public QDialog {
    Q_OBJECT

public:
    /// `host` is the widget covered (the sheet becomes its child); `heading` may be empty.
    CardSheet(Theme& theme, const QString& heading, QWidget* host);

    /// Puts `content` into the card (the sheet takes ownership).
    void setContent(QWidget* content);
    /// The widest the card grows.
    void setMaximumCardWidth(int width);

    /// The framed card, its heading (null without one) and the scroll area around the content.
    QWidget* card() const { return m_card; }
    QLabel* headingLabel() const { return m_heading; }
    QScrollArea* scrollArea() const { return m_scroll; }

    static constexpr int margin = 24;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void cover();
    void placeCard();
    void restyle();
    /// Draws the host beneath the sheet (all but the sheet), the backdrop and the card's shadow into
    /// `m_beneath`.
    void takeBeneath();
    void paintBackdrop(QPainter& painter) const;

    Theme& m_theme;
    QWidget* m_card = nullptr;
    QLabel* m_heading = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_maximumWidth = 520;
    // What lies under the card, as it stood when the sheet came (again on a resize, a new card size or
    // a new theme), dimmed, with the shadow. With it the sheet is opaque: a change inside the card (a
    // frame of the motion over the scene) repaints neither the host's page beneath nor the shadow.
    QPixmap m_beneath;
};

} // namespace veska
