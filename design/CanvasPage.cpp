#include "design/CanvasPage.h"

#include "design/ClampedLabel.h"
#include "design/Eyebrow.h"
#include "design/FocusOrder.h"
#include "design/IconChip.h"
#include "design/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veska {

namespace {

// The page background is painted here rather than through the viewport's palette: under a stylesheet Qt
// paints scroll-area viewports with the style's own colours.
class PageBackground : public QWidget {
public:
    explicit PageBackground(Theme& theme) : m_theme(theme) { setAutoFillBackground(false); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), m_theme.palette().backgroundColor);
    }

private:
    Theme& m_theme;
};

const QString translatedNotice = QStringLiteral("Navigation translated · content in English");

// Only the sidebar's page names are translated; the page content stays English.
bool showsTranslationNotice(const QString& language)
{
    return language != QLatin1String("en");
}
} // namespace

CanvasPage::CanvasPage(Theme& theme, const QString& title, const QString& subtitle, QWidget* parent)
    : QScrollArea(parent), m_theme(theme), m_title(title), m_subtitle(subtitle)
{
    setObjectName(QStringLiteral("canvasPage"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page takes focus for scrolling with the keyboard, so a screen reader names it; a page
    // without a heading names itself.
    setPageName(subtitle.isEmpty() ? title : subtitle);

    auto* inner = new PageBackground(theme);
    inner->setObjectName(QStringLiteral("canvasPageInner"));
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(0);

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("contentColumn"));
    m_column->setMaximumWidth(maximumColumnWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(m_column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(18);
    row->addWidget(m_column, 1, Qt::AlignTop);
    row->addStretch(0);

    m_notice = new IconChip(QStringLiteral("alert"), translatedNotice);
    m_notice->setObjectName(QStringLiteral("translationNoticeChip"));
    stack->addWidget(m_notice, 0, Qt::AlignLeft);

    // Eyebrow and title share one block so that the title can sit 10 points closer to the eyebrow than
    // the column's spacing would put it.
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("pageHeader"));
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(18 - 10);
    if (!subtitle.isEmpty()) {
        m_eyebrow = new Eyebrow(theme, subtitle);
        m_eyebrow->setObjectName(QStringLiteral("pageEyebrow"));
        header->addWidget(m_eyebrow);
    }
    if (!title.isEmpty()) {
        m_titleLabel = new ClampedLabel(title, titleLines);
        m_titleLabel->setObjectName(QStringLiteral("pageTitleLabel"));
        header->addWidget(m_titleLabel);
    }
    // Hidden only once it has a parent: shown without one it would open as a window of its own for a
    // moment, taking the focus and the active window from the page's own.
    stack->addWidget(m_header);
    m_header->setVisible(!title.isEmpty() || !subtitle.isEmpty());

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pageContent"));
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(18);
    stack->addWidget(content);
    stack->addStretch(1);

    setWidget(inner);
    inner->setAutoFillBackground(false);
    // Queued: the window's theme is applied on the same change, and applying it re-polishes every child;
    // the title's own colour must be set after that, whichever was connected first.
    connect(&theme, &Theme::changed, this, &CanvasPage::restyle, Qt::QueuedConnection);
    restyle();
}

void CanvasPage::setTitle(const QString& title)
{
    m_title = title;
    if (!m_titleLabel) {
        m_titleLabel = new ClampedLabel(QString(), titleLines);
        m_titleLabel->setObjectName(QStringLiteral("pageTitleLabel"));
        m_header->layout()->addWidget(m_titleLabel);
        restyle();
    }
    m_titleLabel->setText(title);
    m_titleLabel->setVisible(!title.isEmpty());
    m_header->setVisible(!m_title.isEmpty() || !m_subtitle.isEmpty());
    setPageName(m_subtitle.isEmpty() ? m_title : m_subtitle);
}

void CanvasPage::setSubtitle(const QString& subtitle)
{
    m_subtitle = subtitle;
    if (!m_eyebrow) {
        m_eyebrow = new Eyebrow(m_theme, subtitle);
        m_eyebrow->setObjectName(QStringLiteral("pageEyebrow"));
        static_cast<QVBoxLayout*>(m_header->layout())->insertWidget(0, m_eyebrow);
    }
    m_eyebrow->setEyebrowText(subtitle);
    m_eyebrow->setVisible(!subtitle.isEmpty());
    m_header->setVisible(!m_title.isEmpty() || !m_subtitle.isEmpty());
    setPageName(m_subtitle.isEmpty() ? m_title : m_subtitle);
}

void CanvasPage::setPageName(const QString& name)
{
    setAccessibleName(name);
    verticalScrollBar()->setAccessibleName(name);
}

void CanvasPage::addContent(QWidget* widget, Qt::Alignment alignment)
{
    if (!alignment && !(widget->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag)) {
        alignment = Qt::AlignLeft;
    }
    m_content->addWidget(widget, 0, alignment);
}

bool CanvasPage::focusNextPrevChild(bool next)
{
    FocusOrder::apply(this);
    return QScrollArea::focusNextPrevChild(next);
}

void CanvasPage::addStretch()
{
    m_content->addStretch(1);
}

void CanvasPage::restyle()
{
    const Palette p = m_theme.palette();
    m_notice->setVisible(showsTranslationNotice(m_theme.language()));
    m_notice->setTint(Theme::secondary(p));

    viewport()->setAutoFillBackground(false);
    widget()->update();

    if (m_titleLabel) {
        m_titleLabel->setFont(Theme::font(p.displayFont(36)));
        QPalette text = m_titleLabel->palette();
        text.setColor(QPalette::WindowText, Theme::primary(p));
        m_titleLabel->setPalette(text);
    }
}

} // namespace veska
