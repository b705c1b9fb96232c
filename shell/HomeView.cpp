/*
 * Builds the home page section by section and keeps each in step with the model and the player.
 * The constructor adds the sections in page order, then followState() connects the signals and
 * fills them through the refresh methods, which rely on the widgets made before. Sections drawn
 * from the completion records can wait for fillRecordSections() if the services ask for it. Pages
 * are opened through push(), while sessions are started by coroutines handed to the model's
 * runner, which use only the player and their own copies of the data.
 */
#include "shell/HomeView.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/ChipStrip.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/Icons.h"
#include "design/Navigator.h"
#include "design/NightSkyCard.h"
#include "design/PaintedButton.h"
#include "design/RoundedShapes.h"
#include "design/SectionTitle.h"
#include "design/Theme.h"
#include "design/TileFace.h"
#include "design/Typography.h"
#include "session/PlayerModel.h"
#include "shell/CardGrid.h"
#include "shell/CompanionCard.h"
#include "shell/ExploreView.h"
#include "shell/FeatureCard.h"
#include "shell/GoalTiles.h"
#include "shell/logic/HomeLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veska {

namespace {

// One quick start: a badge, the length ("2 min"), and a play symbol, on a rounded tile.
class QuickStartButton : public PaintedButton {
public:
    QuickStartButton(Theme& theme, const HomeLogic::QuickStart& row, QWidget* parent)
        : PaintedButton(parent), m_theme(theme), m_row(row)
    {
        setObjectName(QStringLiteral("quickStartButton"));
        setAccessibleName(row.accessibleLabel());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        theme.repaintOnChange(this);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(faceFont());
        // Adds up what paintEvent() places from left to right. A text 50 wide gives 14 + 46 + 12 +
        // 50 + 12 + 16 + 14 = 164, at a height of 74.
        return QSize(14 + 46 + 12 + metrics.horizontalAdvance(m_row.faceText) + 12 + 16 + 14, 14 + 46 + 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The face is painted by hand, so the disabled look has to be as well. The buttons become
        // disabled along with the row that holds them.
        if (!isEnabled()) {
            painter.setOpacity(0.4);
        }
        const Palette p = m_theme.palette();
        const QRectF box = QRectF(rect());
        Shapes::fillRounded(painter, box, 18, p.surfaceColor, p.lineColor);
        const double middle = box.height() / 2;
        IconBadge::paintBadge(painter, QRectF(14, middle - 23, 46, 46), m_row.badgeIcon, p.accentColor);
        painter.setFont(faceFont());
        painter.setPen(Theme::primary(p));
        const double textLeft = 14 + 46 + 12;
        painter.drawText(QRectF(textLeft, 0, box.width() - textLeft - 44, box.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, m_row.faceText);
        Icons::draw(painter, QRectF(box.width() - 14 - 16, middle - 8, 16, 16), QStringLiteral("play.fill"),
                    p.accentColor);
        QPainterPath outline;
        outline.addRoundedRect(box.adjusted(1, 1, -1, -1), 18, 18);
        paintFocusRing(painter, outline, p.accentColor);
    }

private:
    QFont faceFont() const { return Typography::font(TextStyle::Title3, this, QFont::DemiBold); }

    Theme& m_theme;
    HomeLogic::QuickStart m_row;
};

// A length chip: a clock and "≤ N min" in a capsule.
class TimeChip : public PaintedButton {
public:
    TimeChip(Theme& theme, qint64 minutes, QWidget* parent)
        : PaintedButton(parent), m_theme(theme), m_label(HomeLogic::timeChipLabel(minutes))
    {
        setObjectName(QStringLiteral("timeChip"));
        setAccessibleName(CatalogFilter::lengthSpokenLabel(minutes));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        theme.repaintOnChange(this);
    }

    QString label() const { return m_label; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Margin, clock, gap, text and margin: a text 60 wide makes a chip 12 + 13 + 5 + 60 + 12 =
        // 102 wide.
        return QSize(12 + 13 + 5 + metrics.horizontalAdvance(m_label) + 12, 8 + metrics.height() + 8);
    }

protected:
    // Hides QWidget::font() within this class, so sizeHint() measures with the very font that
    // paintEvent() draws with.
    QFont font() const { return Typography::font(TextStyle::Subheadline, this); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        const QRectF box = QRectF(rect());
        Shapes::fillCapsule(painter, box, p.surfaceColor, p.lineColor);
        const QColor ink = Theme::primary(p);
        Icons::draw(painter, QRectF(12, box.height() / 2 - 6.5, 13, 13), QStringLiteral("clock"), ink);
        painter.setFont(font());
        painter.setPen(ink);
        // The 30 taken off the width is the text's left edge, 12 + 13 + 5, so its box reaches to
        // the right end of the chip.
        painter.drawText(QRectF(12 + 13 + 5, 0, box.width() - 30, box.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, m_label);
        QPainterPath outline;
        // The inset takes 1 from each side, and the radius loses 1 too, which keeps the ends half
        // circles: a chip 32 high has an outline 30 high with a radius of 15.
        outline.addRoundedRect(box.adjusted(1, 1, -1, -1), box.height() / 2 - 1, box.height() / 2 - 1);
        paintFocusRing(painter, outline, p.accentColor);
    }

private:
    Theme& m_theme;
    QString m_label;
};

// A link drawn as a tile face: an icon and a label.
class LinkTile : public PaintedButton {
public:
    LinkTile(Theme& theme, const QString& icon, const QString& label, QWidget* parent)
        : PaintedButton(parent), m_theme(theme), m_face{icon, label, false, std::nullopt}
    {
        setObjectName(QStringLiteral("linkTile"));
        setAccessibleName(label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        theme.repaintOnChange(this);
    }

    // The height is asked of TileFace for the same face that paintEvent() hands it, so the tile is
    // sized for what it draws.
    QSize sizeHint() const override { return QSize(120, TileFace::faceHeight(m_face, this)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        TileFace::paintFace(painter, QRectF(rect()), m_face, p, this);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), TileFace::cornerRadius,
                               TileFace::cornerRadius);
        paintFocusRing(painter, outline, p.accentColor);
    }

private:
    Theme& m_theme;
    TileFace::Face m_face;
};

// An empty holder with a layout free of margins and spacing: the card put into it later fills it
// exactly, and the section keeps its place in the page while the card comes and goes.
QWidget* slot(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return holder;
}

} // namespace

// `services` is taken by value, so its page factory can be moved into the page. The order of the
// calls below is the order on screen, and followState() has to come after them because its
// refreshes use the widgets they create.
HomeView::HomeView(AppModel& model, PlayerModel& player, Theme& theme, Services services, QWidget* parent)
    : CanvasPage(theme, HomeLogic::pageTitle, HomeLogic::pageSubtitle, parent), m_model(model),
      m_player(player), m_theme(theme), m_pages(std::move(services.pages)),
      m_fillRecordSectionsLater(services.fillRecordSectionsLater)
{
    setObjectName(QStringLiteral("homeView"));
    // The sections in page order; each adds itself at the end.
    addUpdatePlace(services.updateBanner);
    addGoalTiles();
    addRecoveryAndFeatureSlots();
    addCompanion();
    addQuickStarts();
    addTimeChips();
    addNightSky();
    addAgain();
    addFindRow();
    addQuickPicks();
    addLinks();
    addDisclaimer();
    addStretch();
    followState();
    if (!m_fillRecordSectionsLater) {
        // Marks the work as done, so a later fillRecordSections() returns at once. "Again" needs
        // nothing here: followState() has filled it already in this case.
        m_recordSectionsFilled = true;
        m_companion->refresh();
        // The stars count completions only: read in place, not a copy of every record.
        m_nightSky->setRecords(m_model.recordsOfKind(RecordKind::completion));
    }
}

// Does its work at most once, and none if the constructor filled the sections. The closing
// refreshRecent() replaces the single card that followState() put into "Again" with the full list.
void HomeView::fillRecordSections()
{
    if (m_recordSectionsFilled) {
        return;
    }
    m_recordSectionsFilled = true;
    m_companion->refresh();
    m_nightSky->setRecords(m_model.recordsOfKind(RecordKind::completion));
    refreshRecent();
}

void HomeView::addUpdatePlace(QWidget* banner)
{
    // The update notice decides by itself whether it shows; without one its place stays empty.
    if (banner) {
        // The page becomes the banner's parent and so destroys it with itself.
        banner->setParent(this);
        m_updateBanner = banner;
    } else {
        m_updateBanner = new QWidget(this);
        m_updateBanner->setFixedHeight(0);
        m_updateBanner->hide();
    }
    m_updateBanner->setObjectName(QStringLiteral("updateBanner"));
    addContent(m_updateBanner);
}

void HomeView::addGoalTiles()
{
    // None highlighted.
    m_goalTiles = new GoalTiles(m_model, m_player, m_theme, QString(), this);
    addContent(m_goalTiles);
}

void HomeView::addRecoveryAndFeatureSlots()
{
    // The interrupted session, then the evening feature; both are filled by their refresh.
    m_recoverySlot = slot(this);
    m_recoverySlot->setObjectName(QStringLiteral("recoverySlot"));
    addContent(m_recoverySlot);
    m_featureSlot = slot(this);
    m_featureSlot->setObjectName(QStringLiteral("featureSlot"));
    addContent(m_featureSlot);
}

void HomeView::addCompanion()
{
    // The last argument leaves the card empty for now. Its first suggestion comes from the
    // refresh() in the constructor or in fillRecordSections(), whichever applies.
    m_companion = new CompanionCard(m_model, m_player, m_theme, this, false);
    addContent(m_companion);
}

void HomeView::addQuickStarts()
{
    // Only the title and an empty row are made here; refreshQuickStarts() puts the buttons in and
    // relies on the row having a QHBoxLayout.
    addContent(new SectionTitle(m_theme, QStringLiteral("Quick"), this));
    m_quickRow = new QWidget(this);
    m_quickRow->setObjectName(QStringLiteral("quickStartRow"));
    auto* quickLayout = new QHBoxLayout(m_quickRow);
    quickLayout->setContentsMargins(0, 0, 0, 0);
    quickLayout->setSpacing(10);
    addContent(m_quickRow);
}

void HomeView::addTimeChips()
{
    auto* chips = new ChipStrip(this);
    chips->setObjectName(QStringLiteral("timeChips"));
    for (const qint64 minutes : HomeLogic::timeChipMinutes()) {
        auto* chip = new TimeChip(m_theme, minutes, chips);
        // `minutes` is captured by value, so each chip opens the catalog with its own length.
        connect(chip, &QAbstractButton::clicked, this, [this, minutes] {
            push(new ExploreView(m_model, m_player, m_theme, CatalogFilter::all, minutes));
        });
        chips->addChip(chip);
        m_timeChips.push_back(chip);
    }
    addContent(chips);
}

void HomeView::addNightSky()
{
    // The last six weeks; given the records again whenever the model republishes them.
    m_nightSky = new NightSkyCard(m_theme, m_model.clock(), 6, this);
    // The card is the context, so the connection ends with it. A change of the records fills the
    // sky even if fillRecordSections() has not run yet.
    connect(&m_model, &AppModel::recordsChanged, m_nightSky,
            [this] { m_nightSky->setRecords(m_model.recordsOfKind(RecordKind::completion)); });
    addContent(m_nightSky);
}

void HomeView::addAgain()
{
    // Title and grid share one parent, so hiding m_again when there is nothing to repeat takes the
    // heading away as well.
    m_again = new QWidget(this);
    m_again->setObjectName(QStringLiteral("againSection"));
    auto* againLayout = new QVBoxLayout(m_again);
    againLayout->setContentsMargins(0, 0, 0, 0);
    againLayout->setSpacing(18);
    againLayout->addWidget(new SectionTitle(m_theme, QStringLiteral("Again"), m_again));
    m_againGrid = new CardGrid(m_model, m_player, m_theme, {}, m_again);
    m_againGrid->setObjectName(QStringLiteral("againGrid"));
    againLayout->addWidget(m_againGrid);
    addContent(m_again);
}

void HomeView::addFindRow()
{
    // "Find your practice" and the link to the whole catalog.
    auto* findRow = new QWidget(this);
    auto* findLayout = new QHBoxLayout(findRow);
    findLayout->setContentsMargins(0, 0, 0, 0);
    findLayout->addWidget(new SectionTitle(m_theme, QStringLiteral("Find your practice"), findRow));
    findLayout->addStretch(1);
    auto* all = new QToolButton(findRow);
    all->setObjectName(QStringLiteral("allLink"));
    all->setText(QStringLiteral("All"));
    all->setAccessibleName(QStringLiteral("All"));
    all->setAutoRaise(true);
    all->setCursor(Qt::PointingHandCursor);
    all->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With the text beside the icon, the reversed direction puts the arrow to the right of "All".
    all->setLayoutDirection(Qt::RightToLeft);
    all->setIconSize(QSize(14, 14));
    m_all = all;
    // The icon's pixels and the style text both carry the accent colour of the moment they were
    // made, so they are produced again on each theme change.
    auto restyleAll = [this, all] {
        const QColor accent = m_theme.palette().accentColor;
        all->setIcon(Icons::icon(QStringLiteral("arrow.right"), accent, IconWeight::Semibold, 32, 2));
        all->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: none; padding: 4px; }").arg(accent.name()));
        all->setFont(Typography::font(TextStyle::Body, this, QFont::DemiBold));
    };
    restyleAll();
    connect(&m_theme, &Theme::changed, all, restyleAll);
    connect(all, &QAbstractButton::clicked, this,
            [this] { push(new ExploreView(m_model, m_player, m_theme, CatalogFilter::all, 0)); });
    findLayout->addWidget(all, 0, Qt::AlignBottom);
    addContent(findRow);
}

void HomeView::addQuickPicks()
{
    // Hand-picked practices.
    m_quickPicks = new CardGrid(m_model, m_player, m_theme, {}, this);
    m_quickPicks->setObjectName(QStringLiteral("quickPickGrid"));
    addContent(m_quickPicks);
}

void HomeView::addLinks()
{
    // Links into the other pages.
    addContent(new SectionTitle(m_theme, QStringLiteral("Make it your own"), this));
    auto* linkRow = new QWidget(this);
    linkRow->setObjectName(QStringLiteral("linkRow"));
    auto* linkLayout = new QHBoxLayout(linkRow);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->setSpacing(10);
    // The label is also the key that m_pages receives, so rewording one changes which page is
    // asked for.
    const struct {
        const char* icon;
        const char* label;
    } links[] = {{"routine", "Routines"}, {"journal", "Journal"}, {"library", "Learn"}};
    for (const auto& link : links) {
        const QString label = QString::fromUtf8(link.label);
        auto* tile = new LinkTile(m_theme, QString::fromUtf8(link.icon), label, linkRow);
        connect(tile, &QAbstractButton::clicked, this, [this, label] {
            // An empty std::function throws when called; without a page factory the click does
            // nothing.
            if (m_pages) {
                push(m_pages(label));
            }
        });
        linkLayout->addWidget(tile);
        m_links.push_back(tile);
    }
    addContent(linkRow);
}

void HomeView::addDisclaimer()
{
    m_disclaimer = new IconChip(QStringLiteral("alert"),
                                QStringLiteral("Wellbeing support, not medical advice."), std::nullopt, this);
    m_disclaimer->setObjectName(QStringLiteral("disclaimerChip"));
    addContent(m_disclaimer);
}

// Runs once, after the sections exist. The signals are connected before the first fill, and the
// refresh methods serve both, so the page looks the same whether a state was there at the start or
// came later.
void HomeView::followState()
{
    // What each section follows; then each is filled once. Nothing here follows the session clock: the
    // checkpoint file would be read and the completions sorted four times a second.
    connect(&m_player, &PlayerModel::practiceChanged, this, [this] {
        refreshRecovery();
        // Visible but disabled while a practice is loaded; the player would refuse a second one anyway.
        m_quickRow->setEnabled(!m_player.practice().has_value());
    });
    connect(&m_player, &PlayerModel::checkpointChanged, this, &HomeView::refreshRecovery);
    connect(&m_model, &AppModel::recordsChanged, this, [this] {
        refreshRecovery();
        refreshRecent();
    });
    connect(&m_model, &AppModel::preferencesChanged, this, &HomeView::refreshRecovery);
    // Covers the sections that read the catalog. The recovery card is left out because its title
    // comes from the practice stored in the checkpoint.
    connect(&m_model, &AppModel::practicesChanged, this, [this] {
        refreshFeature();
        refreshQuickStarts();
        refreshRecent();
        refreshQuickPicks();
    });
    refreshRecovery();
    refreshFeature();
    refreshQuickStarts();
    if (m_fillRecordSectionsLater) {
        // Whether "Again" shows is known at its first completion; its practices come with the other
        // sections. Its grid holds a card already, as it always did before the page was placed in
        // the window, so that the section is laid out as it always was.
        const std::optional<Practice> first =
            HomeLogic::firstDone(m_model.recordsOfKind(RecordKind::completion), m_model.practices());
        // Gives the grid one card or none: with a completed practice found, the section shows with
        // that card, otherwise the grid is empty and the section hidden.
        m_againGrid->setItems(first ? std::vector<Practice>{*first} : std::vector<Practice>{});
        m_again->setVisible(first.has_value());
    } else {
        refreshRecent();
    }
    refreshQuickPicks();
}

std::vector<Practice> HomeView::recent() const
{
    return HomeLogic::recent(m_model.recordsOfKind(RecordKind::completion), m_model.practices());
}

// Read from the row's direct children and not from a stored list, so a button counts for as long
// as the row is its parent. refreshQuickStarts() depends on this when it removes the old ones.
std::vector<QAbstractButton*> HomeView::quickStartButtons() const
{
    const QList<QAbstractButton*> found =
        m_quickRow->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    return std::vector<QAbstractButton*>(found.begin(), found.end());
}

// Takes over the page: the Navigator gets it, and with none around it is deleted here, since
// callers create it before they know.
void HomeView::push(QWidget* page)
{
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(page);
    } else {
        delete page;
    }
}

// Builds the card anew each time and does not update the old one, so title, handlers and colours
// come from the current checkpoint and palette. Without a checkpoint the slot is hidden and takes
// no room in the page.
void HomeView::refreshRecovery()
{
    const std::optional<SessionCheckpoint> checkpoint = m_player.recoverableCheckpoint();
    if (m_recoveryCard) {
        m_recoveryCard->hide();
        // This may run while a click on one of the card's own buttons is still being handled, so
        // the card is hidden now and destroyed later from the event loop.
        m_recoveryCard->deleteLater();
        m_recoveryCard = nullptr;
        // Both buttons are children of the card and go with it, so their pointers must not outlast
        // it.
        m_continue = nullptr;
        m_discard = nullptr;
    }
    m_recoverySlot->setVisible(checkpoint.has_value());
    if (!checkpoint) {
        return;
    }
    auto* card = new Card(m_theme, m_recoverySlot);
    card->setObjectName(QStringLiteral("recoveryCard"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* icon = new QLabel(card);
    const QColor ink = Theme::primary(m_theme.palette());
    icon->setPixmap(
        Icons::icon(QStringLiteral("pause.circle"), ink, IconWeight::Semibold, 32, 2).pixmap(QSize(16, 16)));
    auto* title = new QLabel(card);
    title->setObjectName(QStringLiteral("recoveryTitle"));
    // The title is the practice as it was played, perhaps from a server: plain text only.
    title->setTextFormat(Qt::PlainText);
    title->setText(checkpoint->practice.title);
    title->setFont(Typography::font(TextStyle::Headline, this));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    card->contentLayout()->addLayout(titleRow);

    const Palette p = m_theme.palette();
    auto* buttons = new QHBoxLayout;
    m_continue = new QPushButton(QStringLiteral("Continue"), card);
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setAccessibleName(QStringLiteral("Continue ") + checkpoint->practice.title);
    m_continue->setIcon(
        Icons::icon(QStringLiteral("play.fill"), p.onAccentColor, IconWeight::Semibold, 32, 2));
    // The disabled colour is written with its alpha, as HexArgb; the plain name() would drop the
    // 0.4 and look the same as the enabled one.
    m_continue->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                             " border-radius: 6px; padding: 5px 12px; font-weight: 600; }"
                                             "QPushButton:disabled { background: %3; }")
                                  .arg(p.accentColor.name(), p.onAccentColor.name(),
                                       Shapes::withOpacity(p.accentColor, 0.4).name(QColor::HexArgb)));
    m_discard = new QPushButton(QStringLiteral("Discard"), card);
    m_discard->setObjectName(QStringLiteral("discardButton"));
    m_discard->setAccessibleName(QStringLiteral("Discard ") + checkpoint->practice.title);
    m_discard->setIcon(Icons::icon(QStringLiteral("xmark"), ink, IconWeight::Semibold, 32, 2));
    buttons->addWidget(m_continue);
    buttons->addWidget(m_discard);
    buttons->addStretch(1);
    card->contentLayout()->addLayout(buttons);

    // The handler keeps its own copy of the checkpoint, because the local one ends with this
    // function and the player's may change before the click.
    connect(m_continue, &QPushButton::clicked, this, [this, checkpoint = *checkpoint] {
        m_model.run([player = &m_player, checkpoint] { return continueSession(player, checkpoint); });
    });
    // Straight to the player, without the runner: throwing the checkpoint away never waits.
    connect(m_discard, &QPushButton::clicked, this, [this] { m_player.discardCheckpoint(); });
    m_recoverySlot->layout()->addWidget(card);
    m_recoveryCard = card;
}

// Has no access to the page: the player comes as a pointer and the checkpoint by value. A
// coroutine keeps its parameters in its own frame, so it can go on after the button, its handler
// and the card are gone, as long as the player lives.
QCoro::Task<void> HomeView::continueSession(PlayerModel* player, SessionCheckpoint checkpoint)
{
    // Copied out in a statement of its own, because the checkpoint is moved from in the call below
    // and the order in which arguments are evaluated is not fixed.
    Practice practice = checkpoint.practice;
    co_await player->start(std::move(practice), std::nullopt, std::move(checkpoint));
}

// Replaces the card only when the featured practice has another id or title, so other catalog
// changes do not make it flicker or lose focus. With no practice the old card goes and the slot is
// hidden.
void HomeView::refreshFeature()
{
    const std::optional<Practice> practice = HomeLogic::featurePractice(m_model.practices());
    if (m_feature && practice && m_feature->practice().id == practice->id &&
        m_feature->practice().title == practice->title) {
        return;
    }
    if (m_feature) {
        m_feature->hide();
        m_feature->deleteLater();
        m_feature = nullptr;
    }
    m_featureSlot->setVisible(practice.has_value());
    if (practice) {
        m_feature = new FeatureCard(m_model, m_player, m_theme, *practice, m_featureSlot);
        m_featureSlot->layout()->addWidget(m_feature);
    }
}

// Throws away the old buttons and makes one for each offer the catalog gives now.
void HomeView::refreshQuickStarts()
{
    auto* layout = static_cast<QHBoxLayout*>(m_quickRow->layout());
    for (QAbstractButton* button : quickStartButtons()) {
        button->hide();
        button->deleteLater();
        // deleteLater() acts only when the event loop runs. Taking the button from its parent
        // removes it from the row and from quickStartButtons() at once, so old and new ones are
        // never counted together.
        button->setParent(nullptr);
    }
    for (const HomeLogic::QuickStartOffer& offer : HomeLogic::quickStarts(m_model.practices())) {
        auto* button = new QuickStartButton(m_theme, offer.row, m_quickRow);
        // Practice and seconds are copied into the handler, so it does not depend on the temporary
        // list of offers, which is gone after the loop.
        connect(button, &QAbstractButton::clicked, this,
                [this, practice = offer.practice, seconds = offer.row.seconds] {
                    m_model.run([player = &m_player, practice, seconds] {
                        return quickStart(player, practice, seconds);
                    });
                });
        layout->addWidget(button, 1);
    }
    // Needed for the first fill too: a practice may be loaded before the page exists, and
    // practiceChanged would not tell of it.
    m_quickRow->setEnabled(!m_player.practice().has_value());
}

// Like continueSession(), works on copies. The stored practice keeps its length, and only the
// fitted one goes to the player: an offer of 120 seconds calls withDuration(120.0).
QCoro::Task<void> HomeView::quickStart(PlayerModel* player, Practice practice, qint64 seconds)
{
    Practice fitted = practice.withDuration(double(seconds));
    co_await player->start(std::move(fitted));
}

// The list is computed once, so the grid and the visibility of the section follow the same answer.
void HomeView::refreshRecent()
{
    const std::vector<Practice> practices = recent();
    m_againGrid->setItems(practices);
    m_again->setVisible(!practices.empty());
}

void HomeView::refreshQuickPicks()
{
    m_quickPicks->setItems(HomeLogic::quickPicks(m_model.practices()));
}

} // namespace veska
