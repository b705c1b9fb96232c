#pragma once

#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace veska {

class ClampedLabel;
class Theme;
class Eyebrow;
class IconChip;

/// The frame of a whole page: a vertical scroll view on the theme's page background holding a column
/// (spacing 18, at most 1000 points wide, at the leading edge, 24 points of padding) of: the notice
/// "Navigation translated · content in English" while the language is not exactly "en", the subtitle as
/// an eyebrow, the title in the display font of size 36 (8 points under the eyebrow, at most three lines,
/// the whole of a longer one in its accessible description), then the page's
/// content. An empty title or subtitle takes no room. A change of theme or language restyles the live
/// page. The window title stays "Orlenby"; a page never changes it.
class CanvasPage : public QScrollArea {
    Q_OBJECT

public:
    /// Pass the empty text for a title or subtitle the page does not want.
    CanvasPage(Theme& theme, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    /// The page's name for a screen reader (its subtitle, else its title), given to its scroll bar too.
    void setPageName(const QString& name);

    /// Where the page's own content goes (below the heading).
    QVBoxLayout* contentLayout() const { return m_content; }
    /// Adds one view at the end of the content (aligned to the leading edge unless it stretches).
    void addContent(QWidget* widget, Qt::Alignment alignment = {});
    /// Adds stretch at the end so that short content stays at the top.
    void addStretch();

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    /// Changes the heading of a page whose subject can change while it is shown.
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    /// The column that holds everything (for layout checks).
    QWidget* column() const { return m_column; }

    /// A title is often a record's name, of any length: past this many lines it ends in "…".
    static constexpr int titleLines = 3;
    static constexpr int maximumColumnWidth = 1000;
    static constexpr int padding = 24;

protected:
    /// Tab follows the page's visual order, whichever order its parts were built in.
    bool focusNextPrevChild(bool next) override;

private:
    void restyle();

    Theme& m_theme;
    QString m_title;
    QString m_subtitle;
    QWidget* m_column = nullptr;
    IconChip* m_notice = nullptr;
    QWidget* m_header = nullptr;
    Eyebrow* m_eyebrow = nullptr;
    ClampedLabel* m_titleLabel = nullptr;
    QVBoxLayout* m_content = nullptr;
};

} // namespace veska
