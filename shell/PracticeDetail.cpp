/*
 * Lays out one practice from top to bottom and keeps its changing parts current through
 * refreshState(), which runs at the end of construction, on records, busy and theme changes, and
 * after the evidence is toggled. Start passes through the model's runner into a static coroutine
 * that holds the page weakly, and the player sheet opens only if the page still exists and a
 * practice is loaded. Routine and Collection push a picker on the navigator. The evidence card is
 * built on first request and afterwards only shown or hidden.
 */
#include "shell/PracticeDetail.h"

#include "core/AppModel.h"
#include "design/Card.h"
#include "design/Eyebrow.h"
#include "design/HearTile.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Icons.h"
#include "design/Navigator.h"
#include "design/PaintedButton.h"
#include "design/RoundedShapes.h"
#include "design/SheetHost.h"
#include "design/Theme.h"
#include "design/TileFace.h"
#include "design/Typography.h"
#include "design/UrlOpener.h"
#include "design/logic/Look.h"
#include "records/GroupPicker.h"
#include "session/PlayerModel.h"
#include "shell/Artwork.h"
#include "shell/GroupPages.h"
#include "shell/PlayerScreen.h"
#include "shell/StepTimeline.h"
#include "shell/logic/DetailLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

namespace {

// A button text is read for mnemonics: a name with "&" would lose it.
QString buttonText(QString text)
{
    // Qt shows a doubled "&" as a single one: "Rest & Sleep" is passed on as "Rest && Sleep" and
    // appears on the button as it was written.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

/// The headache safety notice: symbol and sentence in a faintly tinted, outlined box.
class SafetyNotice : public QWidget {
public:
    SafetyNotice(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
    {
        auto* row = new QHBoxLayout(this);
        // The icon is painted, not laid out, so the left margin reserves its place: 12 + 12 + 6 =
        // 30. The icon covers x from 12 to 24 and the text starts at 30.
        row->setContentsMargins(12 + iconSide + 6, 12, 12, 12);
        m_text = new QLabel(DetailLogic::safetyNotice, this);
        m_text->setTextFormat(Qt::PlainText);
        m_text->setWordWrap(true);
        m_text->setFont(Typography::font(TextStyle::Footnote, this));
        row->addWidget(m_text, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setAccessibleName(DetailLogic::safetyNotice);
        theme.repaintOnChange(this);
    }

    QLabel* text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        Shapes::fillRounded(painter, QRectF(rect()), 14, Shapes::withOpacity(p.accentColor, 0.12),
                            Shapes::withOpacity(p.accentColor, 0.5));
        // Centres the icon on the first line of text, however many lines follow. With a line
        // height of 16 it starts (16 - 12) / 2 = 2 pixels below the label's top.
        const double top = m_text->geometry().top() + (QFontMetricsF(m_text->font()).height() - iconSide) / 2;
        Icons::draw(painter, QRectF(12, top, iconSide, iconSide), QStringLiteral("exclamationmark.triangle"),
                    Theme::primary(p));
    }

private:
    static constexpr double iconSide = 12;
    Theme& m_theme;
    QLabel* m_text = nullptr;
};

/// The "Save"/"Saved" tile: a tile face whose icon and label follow the favourite state.
class FavouriteTile : public PaintedButton {
public:
    FavouriteTile(Theme& theme, QWidget* parent) : PaintedButton(parent), m_theme(theme)
    {
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        theme.repaintOnChange(this);
    }

    // The face set here also feeds the size hints and the painting, so this has to run before the
    // tile is first shown. The page's constructor sees to that through its closing refreshState().
    void setFavourite(bool favourite)
    {
        m_face = TileFace::Face{favourite ? QStringLiteral("heart.fill") : QStringLiteral("heart"),
                                favourite ? QStringLiteral("Saved") : QStringLiteral("Save"), favourite,
                                std::nullopt};
        setChecked(favourite);
        setAccessibleName(m_face.label);
        update();
    }

    // With the fixed vertical policy the face's height becomes the tile's height. Only the width
    // can grow or shrink, down to 60.
    QSize sizeHint() const override { return QSize(80, TileFace::faceHeight(m_face, this)); }
    QSize minimumSizeHint() const override { return QSize(60, TileFace::faceHeight(m_face, this)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Palette p = m_theme.palette();
        TileFace::paintFace(painter, QRectF(rect()), m_face, p, this);
        paintFocusRing(painter,
                       Shapes::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), TileFace::cornerRadius - 1),
                       p.accentColor);
    }

private:
    Theme& m_theme;
    TileFace::Face m_face;
};

QString prominentStyle(const Palette& p)
{
    // The first arg() call fills %1 to %3 together. Each later call fills the lowest marker still
    // left, so red, green, blue and alpha must keep this order. The alpha is written with two
    // decimals, such as 0.40.
    const QColor faded = Shapes::withOpacity(p.accentColor, 0.4);
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                          " padding: 6px 10px; font-weight: 600; }"
                          "QPushButton:pressed { background: %3; }"
                          "QPushButton:disabled { background: rgba(%4, %5, %6, %7); }")
        .arg(p.accentColor.name(), p.onAccentColor.name(), p.accentColor.darker(115).name())
        .arg(faded.red())
        .arg(faded.green())
        .arg(faded.blue())
        .arg(faded.alphaF(), 0, 'f', 2);
}

} // namespace

PracticeDetail::PracticeDetail(AppModel& model, PlayerModel& player, Theme& theme, const Practice& practice,
                               QWidget* parent)
    : CanvasPage(theme, QString(), QString(), parent), m_model(model), m_player(player), m_theme(theme),
      m_practice(practice)
{
    setPageName(practice.title);
    m_artwork = new Artwork(model, theme, practice, 270, this);
    addContent(m_artwork);

    m_description = new QLabel(this);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setText(practice.description);
    m_description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addContent(m_description);

    if (DetailLogic::showsSafetyNotice(practice.goals)) {
        m_safety = new SafetyNotice(theme, this);
        addContent(m_safety);
    }

    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setIconSize(QSize(18, 12));
    m_start->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_start, &QPushButton::clicked, this, &PracticeDetail::start);
    addContent(m_start);

    addContent(new Eyebrow(theme, QStringLiteral("You'll hear"), this));
    auto* hear = new QWidget(this);
    auto* hearRow = new QHBoxLayout(hear);
    hearRow->setContentsMargins(0, 0, 0, 0);
    hearRow->setSpacing(10);
    // Decides icon, label, state and spoken text of the middle tile together, so the sound lookups
    // run only for a practice that has a sound. Without one the tile is off and falls back to
    // "waves" and "Sound".
    const bool hasSound = Look::hasSound(practice);
    m_hearTiles = {
        new HearTile(theme, QStringLiteral("headphones"), QStringLiteral("Audio"), Look::hasAudio(practice),
                     DetailLogic::audioTileSpokenText(practice), hear),
        new HearTile(theme, hasSound ? Look::soundIcon(practice.sound) : QStringLiteral("waves"),
                     hasSound ? Look::soundLabel(practice.sound) : QStringLiteral("Sound"), hasSound,
                     hasSound ? Look::soundLabel(practice.sound) : QStringLiteral("No soundscape in Admin"),
                     hear),
        new HearTile(theme, QStringLiteral("volume"), QStringLiteral("Voice"), true,
                     QStringLiteral("Your device can read the steps aloud"), hear),
    };
    // Equal stretch shares the row's width among the tiles. Only the horizontal policy is
    // replaced; the vertical one stays as the tile chose it.
    for (HearTile* tile : m_hearTiles) {
        tile->setSizePolicy(QSizePolicy::Expanding, tile->sizePolicy().verticalPolicy());
        hearRow->addWidget(tile, 1);
    }
    addContent(hear);

    addContent(new Eyebrow(theme, QStringLiteral("Steps"), this));
    m_timeline = new StepTimeline(theme, practice.steps, this);
    addContent(m_timeline);

    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 8, 0, 0);
    actionRow->setSpacing(10);
    m_routine = new IconTile(theme, QStringLiteral("routine"), QStringLiteral("Routine"), false, std::nullopt,
                             actions);
    m_collection = new IconTile(theme, QStringLiteral("list"), QStringLiteral("Collection"), false,
                                std::nullopt, actions);
    auto* favourite = new FavouriteTile(theme, actions);
    // The member has the base type because FavouriteTile is local to this file. refreshState()
    // casts it back without a check, so no other kind of button may be stored here.
    m_favourite = favourite;
    m_evidenceTile =
        new IconTile(theme, QStringLiteral("book"), QStringLiteral("Evidence"), false, std::nullopt, actions);
    // Shows or hides the evidence: a switch, announced as checked while shown.
    m_evidenceTile->setChoice(true);
    for (QWidget* tile : {static_cast<QWidget*>(m_routine), static_cast<QWidget*>(m_collection),
                          static_cast<QWidget*>(m_favourite), static_cast<QWidget*>(m_evidenceTile)}) {
        actionRow->addWidget(tile, 1);
    }
    addContent(actions);
    // The stretch has to remain the last item, because buildEvidenceCard() inserts its card just
    // before the last one.
    addStretch();

    connect(m_routine, &QAbstractButton::clicked, this,
            [this] { openGroupPicker(QStringLiteral("routine")); });
    connect(m_collection, &QAbstractButton::clicked, this,
            [this] { openGroupPicker(QStringLiteral("collection")); });
    connect(m_favourite, &QAbstractButton::clicked, this,
            [this] { m_model.attempt([this] { m_model.toggleFavourite(m_practice); }); });
    connect(m_evidenceTile, &QAbstractButton::clicked, this, &PracticeDetail::toggleEvidence);

    connect(&model, &AppModel::recordsChanged, this, &PracticeDetail::refreshState);
    connect(&model, &AppModel::busyChanged, this, &PracticeDetail::refreshState);
    connect(&theme, &Theme::changed, this, &PracticeDetail::refreshState);
    // Gives the Start button its icon and style and the favourite tile its face for the first
    // time.
    refreshState();
}

// Each value is set outright from the model, the theme or m_evidence, never adjusted from its
// previous value, so this may run at any time and repeatedly. The loop over the links does nothing
// until the evidence card has been built.
void PracticeDetail::refreshState()
{
    const Palette p = m_theme.palette();
    static_cast<FavouriteTile*>(m_favourite)->setFavourite(m_model.isFavourite(m_practice));
    m_start->setEnabled(!m_model.busy());
    m_start->setIcon(
        Icons::icon(QStringLiteral("play.fill"), p.onAccentColor, IconWeight::Semibold, 32, 0, 16));
    m_start->setStyleSheet(prominentStyle(p));
    m_description->setFont(Typography::font(TextStyle::Body, this));
    m_description->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::secondary(p).name(QColor::HexArgb)));
    m_evidenceTile->setOn(m_evidence);
    for (QPushButton* link : m_sourceButtons) {
        link->setIcon(
            Icons::icon(QStringLiteral("arrow.up.right.square"), p.accentColor, IconWeight::Semibold, 32));
        link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                                           " text-align: left; padding: 2px 0; }")
                                .arg(p.accentColor.name()));
    }
}

void PracticeDetail::start()
{
    // start() is public and can be called without the button, so the disabled button alone would
    // not keep a second start out.
    if (m_model.busy()) {
        return;
    }
    // The work can outlast this page, so it gets nothing that depends on it: the pointer turns
    // null when the page is deleted, and the practice is a copy. The player is passed as a plain
    // pointer and must outlive the work.
    QPointer<PracticeDetail> page(this);
    PlayerModel* player = &m_player;
    Practice practice = m_practice;
    // The lambda only calls the coroutine and is not one itself. startWork() takes its arguments
    // by value and keeps them in its own frame, so they stay valid across the wait even when the
    // lambda is gone.
    m_model.run([page, player, practice] { return startWork(page, player, practice); });
}

QCoro::Task<void> PracticeDetail::startWork(QPointer<PracticeDetail> page, PlayerModel* player,
                                            Practice practice)
{
    // If the start throws, the lines below are skipped and the exception passes to whoever awaits
    // this task. If it returns with no practice loaded, no player is shown.
    co_await player->start(practice);
    // The person may have left the page while the start waited; the session plays on regardless.
    if (page && player->practice()) {
        page->showPlayer();
    }
}

void PracticeDetail::showPlayer()
{
    // Without a host there is nowhere to show the player. The session has started by then and is
    // left as it is.
    SheetHost* host = SheetHost::of(m_theme, this);
    if (!host) {
        return;
    }
    host->present(
        newPlayerScreen(m_model, m_player, m_theme),
        SheetHost::CancelItem{QStringLiteral("chevron.down"), QString(), QStringLiteral("Keep browsing")});
    m_playerShown = true;
    // The player can be opened more than once from this page. The unique connection keeps
    // sheetClosed() from being attached to the same host again; Qt supports this for member
    // functions but not for lambdas.
    connect(host, &SheetHost::dismissed, this, &PracticeDetail::sheetClosed, Qt::UniqueConnection);
}

void PracticeDetail::sheetClosed()
{
    m_playerShown = false;
}

void PracticeDetail::openGroupPicker(const QString& kind)
{
    // Without a navigator no picker is created and groupPickerOpened() is not emitted.
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        return;
    }
    auto* picker = new GroupPicker(m_model, m_theme, m_practice, kind);
    // The picker is the context object, so the connection ends with it. The navigator is looked up
    // from the picker when the request arrives, which puts the groups page on the stack the picker
    // is in at that time.
    connect(picker, &GroupPicker::createRequested, picker, [this, picker](const QString& groupKind) {
        if (Navigator* stack = Navigator::of(picker)) {
            stack->push(GroupPages::groupsView(m_model, m_player, m_theme, groupKind));
        }
    });
    navigator->push(picker);
    Q_EMIT groupPickerOpened(kind);
}

// The first click turns the flag on and builds the card, the second hides it, and the third shows
// the same card again. Building it once also keeps m_sourceButtons free of repeated links.
void PracticeDetail::toggleEvidence()
{
    m_evidence = !m_evidence;
    if (m_evidence && !m_evidenceCard) {
        buildEvidenceCard();
    }
    if (m_evidenceCard) {
        m_evidenceCard->setVisible(m_evidence);
    }
    // Has to come after the card is built, since new links get their icon and colour only in
    // refreshState().
    refreshState();
}

// Adds to m_sourceButtons without emptying it, so it must run only once for a page;
// toggleEvidence() ensures this by testing for a null card.
void PracticeDetail::buildEvidenceCard()
{
    const Palette p = m_theme.palette();
    m_evidenceCard = new Card(m_theme, this);
    m_evidenceCard->addContent(new IconChip(QStringLiteral("book"), m_practice.evidence, p.accentColor));
    auto* note = new QLabel(m_evidenceCard);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setText(m_practice.evidenceNote);
    note->setFont(Typography::font(TextStyle::Callout, this));
    note->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::secondary(p).name(QColor::HexArgb)));
    m_evidenceCard->contentLayout()->addWidget(note);
    // The review and credit labels are optional, and a missing one adds no chip.
    if (const auto review = DetailLogic::reviewChipLabel(m_practice)) {
        m_evidenceCard->addContent(new IconChip(QStringLiteral("check"), *review));
    }
    if (const auto credit = DetailLogic::attributionChipLabel(m_practice)) {
        m_evidenceCard->addContent(new IconChip(QStringLiteral("image"), *credit));
    }
    for (const DetailLogic::SourceLink& source : DetailLogic::sourceLinks(m_practice.sources)) {
        auto* link = new QPushButton(buttonText(source.label), m_evidenceCard);
        link->setCursor(Qt::PointingHandCursor);
        link->setFlat(true);
        link->setIconSize(QSize(14, 14));
        // The spoken name takes the plain label, without the doubled "&" that the button text
        // needs.
        link->setAccessibleName(source.label);
        link->setToolTip(source.url.toString());
        // The lambda needs its own copy of the address: source refers to an element of a temporary
        // list that is gone once the loop ends, long before a click.
        const QUrl url = source.url;
        connect(link, &QPushButton::clicked, this, [url] { UrlOpener::open(url); });
        m_evidenceCard->addContent(link);
        m_sourceButtons.push_back(link);
    }
    // At the end of the page, above the closing stretch.
    contentLayout()->insertWidget(contentLayout()->count() - 1, m_evidenceCard);
}

} // namespace veska
