#pragma once

#include <QLabel>

namespace veska {

/// A label for text that comes from records or a server, which can be of any length: it wraps (at
/// word boundaries, or anywhere in a word longer than the line) onto at most `maximumLines` lines and
/// ends the last with "…" when the text goes on. Its size never depends on the text's full length,
/// so a 100,000-character name cannot widen the page. While the text is cut short, the whole text is
/// its accessible description.
class ClampedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClampedLabel(const QString& text, int maximumLines = 3, QWidget* parent = nullptr);

    void setText(const QString& text);
    int maximumLines() const { return m_maximumLines; }
    /// The lines shown at `width` (the last one elided when the text goes on).
    QStringList shownLines(int width) const;
    /// Whether the text is cut short at the current width.
    bool isClamped() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// The widest a label asks for, whatever its text.
    static constexpr int widestHint = 480;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void describe();

    int m_maximumLines;
};

} // namespace veska
