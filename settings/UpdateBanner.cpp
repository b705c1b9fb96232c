/*
 * Shows a card offering a newer release and lets the reader download it or put it off. Each time
 * the widget is shown it starts an asynchronous check against the configured server, and the
 * answer is stored and drawn by one refresh routine, which also runs after a theme change or a
 * postponement. A sequence number ties an answer to the request that asked for it, so one arriving
 * after a hide or a newer request is dropped. Postponing writes the build and the moment to the
 * user defaults, which are read back whenever visibility is decided.
 */
#include "settings/UpdateBanner.h"

#include "core/AppModel.h"
#include "design/Card.h"
#include "design/Icons.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "session/UserDefaults.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace veska {

UpdateBanner::UpdateBanner(AppModel& model, Theme& theme, std::shared_ptr<AppUpdates> updates,
                           UserDefaults& defaults, UrlOpener openUrl, QWidget* parent)
    : QWidget(parent), m_model(model), m_theme(theme), m_updates(std::move(updates)), m_defaults(defaults),
      m_openUrl(std::move(openUrl)), m_card(new Card(theme, this)), m_icon(new QLabel(m_card)),
      m_title(new QLabel(m_card)), m_version(new QLabel(m_card)),
      m_download(new QPushButton(QStringLiteral("Download update"), m_card)),
      m_later(new QPushButton(QStringLiteral("Later"), m_card))
{
    setObjectName(QStringLiteral("updateBanner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    m_card->setObjectName(QStringLiteral("updateCard"));

    auto* header = new QWidget(m_card);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    headerRow->addWidget(m_icon);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    headerRow->addWidget(m_title, 1);
    m_card->addContent(header);

    // The version and the notes come from the server: plain text only.
    m_version->setTextFormat(Qt::PlainText);
    m_card->addContent(m_version);
    auto* notes = new QWidget(m_card);
    auto* notesColumn = new QVBoxLayout(notes);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->setSpacing(4);
    // These labels are made once and reused: refresh() fills as many as there are note lines and
    // hides the rest.
    for (int i = 0; i < 3; ++i) {
        auto* line = new QLabel(notes);
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->hide();
        notesColumn->addWidget(line);
        m_notes.append(line);
    }
    m_card->addContent(notes);

    auto* buttons = new QWidget(m_card);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_download->setObjectName(QStringLiteral("downloadUpdateButton"));
    m_later->setObjectName(QStringLiteral("laterButton"));
    m_download->setDefault(true);
    buttonRow->addWidget(m_download, 0, Qt::AlignVCenter);
    buttonRow->addWidget(m_later, 0, Qt::AlignVCenter);
    buttonRow->addStretch(1);
    m_card->addContent(buttons);

    connect(m_download, &QPushButton::clicked, this, &UpdateBanner::download);
    connect(m_later, &QPushButton::clicked, this, &UpdateBanner::later);
    // Colours are written into the style sheets as text, so a palette change reaches the card only
    // when refresh() writes them again.
    connect(&theme, &Theme::changed, this, &UpdateBanner::refresh);
    refresh();
}

UpdateBanner::~UpdateBanner()
{
    // A check still under way resumes inside cancel(); the new sequence number makes it land nowhere.
    ++m_sequence;
    m_updates->cancel();
}

// The answer depends on the clock and the stored postponement as well as the release, so it is
// worked out afresh on every call. The card itself follows only at the next refresh().
bool UpdateBanner::isOffered() const
{
    return UpdateRules::visible(m_release, laterBuild(), laterAt(), now());
}

void UpdateBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
}

// The number must move before cancel(), which can resume the waiting check while this widget still
// exists. The release already found is kept, so it can show again until the next check answers.
void UpdateBanner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ++m_sequence;
    m_updates->cancel();
}

void UpdateBanner::load()
{
    const QString configured = m_model.preferences().server;
    const QString server = configured.isEmpty() ? m_model.defaultServer() : configured;
    // Taken before the empty-server test, so that path also outdates a check still waiting. For
    // example, load() takes 1, a hide makes it 2 and the next load() takes 3; a late answer
    // carrying 1 is then ignored.
    const quint64 sequence = ++m_sequence;
    if (server.isEmpty()) {
        // Nowhere to ask: nothing is offered.
        m_release.reset();
        refresh();
        Q_EMIT loaded();
        return;
    }
    runCheck(QPointer<UpdateBanner>(this), m_updates, server, sequence);
}

// Static, with its arguments held by value, because the coroutine can outlive the banner: the
// shared pointer keeps the checker alive across the wait, and the guarded pointer turns null once
// the widget is gone.
QCoro::Task<void> UpdateBanner::runCheck(QPointer<UpdateBanner> self, std::shared_ptr<AppUpdates> updates,
                                         QString server, quint64 sequence)
{
    const std::optional<AppRelease> release = co_await updates->check(server);
    // A dropped answer changes nothing and emits no loaded(). The null test must come first, since
    // the number is read through the pointer.
    if (!self || self->m_sequence != sequence) {
        co_return;
    }
    // An empty answer replaces an earlier release too, which takes the card down.
    self->m_release = release;
    self->refresh();
    Q_EMIT self->loaded();
}

void UpdateBanner::download()
{
    if (!m_release) {
        return;
    }
    const QUrl url(m_release->url, QUrl::StrictMode);
    if (url.isValid() && m_release->url.startsWith(QLatin1String("https://")) && m_openUrl) {
        m_openUrl(url);
    }
}

void UpdateBanner::later()
{
    if (!m_release) {
        return;
    }
    m_defaults.setString(QLatin1String(laterBuildKey), QString::number(m_release->build));
    // Fixed notation with three decimals keeps the milliseconds, as in "1700000000.250". The
    // default format has six significant digits and would store "1.7e+09".
    m_defaults.setString(QLatin1String(laterAtKey), QString::number(now(), 'f', 3));
    refresh();
}

qint64 UpdateBanner::laterBuild() const
{
    return UpdateRules::buildNumber(m_defaults.string(QLatin1String(laterBuildKey)).value_or(QString()));
}

double UpdateBanner::laterAt() const
{
    bool ok = false;
    const double value = m_defaults.string(QLatin1String(laterAtKey)).value_or(QString()).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

double UpdateBanner::now() const
{
    // Seconds since the epoch with a fraction, so 1500 ms becomes 1.5. The model's clock is used
    // for both storing and comparing.
    return double(m_model.clock()().toMSecsSinceEpoch()) / 1000.0;
}

void UpdateBanner::refresh()
{
    const bool offered = isOffered();
    m_card->setVisible(offered);
    if (offered) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // The banner collapses instead of hiding itself: a hide would run hideEvent(), cancel the
        // check and leave no show event to start another. This call sets both the minimum and
        // maximum height, so the branch above has to reset both.
        setFixedHeight(0);
    }
    if (!m_release) {
        return;
    }
    const Palette& palette = m_theme.palette();
    const QString title = m_release->required ? QStringLiteral("Please update Orlenby")
                                              : QStringLiteral("A new Orlenby is ready");
    m_title->setText(title);
    m_title->setFont(Typography::font(TextStyle::Headline, this));
    const int side = Typography::pixelSize(TextStyle::Headline, Typography::scale(this)) + 4;
    m_icon->setPixmap(Icons::icon(QStringLiteral("sparkles"), palette.accentColor).pixmap(side, side));
    const QString primary = m_theme.primary().name();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(primary));
    m_download->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                       " padding: 5px 12px; font-weight: 600; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(palette.accentColor.name(), palette.onAccentColor.name(),
                 palette.accentColor.darker(115).name()));
    m_later->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                       " border-radius: 6px; padding: 5px 12px; }")
            .arg(primary, palette.lineColor.name()));
    m_version->setText(QStringLiteral("Version ") + m_release->version);
    m_version->setFont(Typography::font(TextStyle::Subheadline, this));
    m_version->setStyleSheet(QStringLiteral("color: %1;").arg(m_theme.secondary().name()));
    const QStringList lines = UpdateRules::noteLines(m_release->notes);
    for (int i = 0; i < m_notes.size(); ++i) {
        // With two lines, labels 0 and 1 are filled, while label 2 is hidden and its old text
        // cleared.
        m_notes[i]->setVisible(i < lines.size());
        m_notes[i]->setText(i < lines.size() ? lines[i] : QString());
        m_notes[i]->setFont(Typography::font(TextStyle::Footnote, this));
        m_notes[i]->setStyleSheet(QStringLiteral("color: %1;").arg(primary));
    }
    // A required release leaves only the download button.
    m_later->setVisible(!m_release->required);
    // The card reads as one element: its title, then what it says.
    m_card->setAccessibleName(title);
    QStringList description{m_version->text()};
    description += lines;
    m_card->setAccessibleDescription(description.join(QLatin1Char('\n')));
    m_download->setAccessibleName(QStringLiteral("Download update"));
    m_later->setAccessibleName(QStringLiteral("Later"));
}

} // namespace veska
