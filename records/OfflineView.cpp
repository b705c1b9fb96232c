/*
 * Shows which of the catalog's media files are on the device and lets a person fetch or delete
 * them. `rebuild` reads the state of the cache and fills the size line and the cards; signals of
 * the model, the player and the theme lead to it, and so does a finished action through `refresh`.
 * A download runs as a coroutine in the model's runner, a removal directly inside `attempt`. Both
 * return at once when the model is busy, and a removal is also refused while the player holds a
 * practice.
 */
#include "records/OfflineView.h"

#include "core/AppModel.h"
#include "core/MediaCache.h"
#include "core/VeskaError.h"
#include "design/Card.h"
#include "design/LazyColumn.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "records/LibraryLook.h"
#include "records/RecordsLook.h"
#include "records/logic/LibraryRules.h"
#include "session/PlayerModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace veska {

namespace {

// `id` and `page` are taken by value so that they live in the coroutine frame across the
// `co_await`; references could dangle once the caller has returned. The guarded pointer becomes
// null if the page is destroyed meanwhile, and then the redraw is skipped. An exception from the
// fetch skips it too and passes on to whoever awaits the task.
QCoro::Task<void> downloadWork(AppModel* model, QString id, QPointer<OfflineView> page)
{
    co_await model->fetchMedia(id);
    if (page) {
        page->refresh();
    }
}

} // namespace

OfflineView::OfflineView(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent)
    : CanvasPage(theme, QStringLiteral("Your quiet space, offline."), QStringLiteral("Offline"), parent),
      m_model(model), m_theme(theme), m_player(player)
{
    setObjectName(QStringLiteral("offlinePage"));
    m_size = LibraryLook::label(QString(), this);
    m_size->setObjectName(QStringLiteral("downloadedSize"));
    addContent(m_size);

    m_removeAll = LibraryLook::button(QStringLiteral("Remove all downloaded media"), this,
                                      LibraryLook::Button::Prominent);
    m_removeAll->setObjectName(QStringLiteral("removeAll"));
    connect(m_removeAll, &QPushButton::clicked, this, &OfflineView::removeAll);
    addContent(m_removeAll, Qt::AlignLeft);

    auto* note = LibraryLook::label(QStringLiteral("Use MP3 or WAV for recordings."), this,
                                    LibraryLook::Tone::Secondary);
    note->setObjectName(QStringLiteral("formatNote"));
    note->setFont(Typography::font(TextStyle::Caption, this));
    addContent(note);

    m_cards = new LazyColumn(14, this);
    m_cards->setObjectName(QStringLiteral("mediaCards"));
    addContent(m_cards);
    addStretch();

    connect(&model, &AppModel::practicesChanged, this, &OfflineView::rebuild);
    // The enabled state of the buttons is set only while drawing, so a change of the busy state
    // needs a redraw.
    connect(&model, &AppModel::busyChanged, this, &OfflineView::rebuild);
    connect(&theme, &Theme::changed, this, [this] {
        // The cards style themselves as they are built. The pass after the rebuild is for the size
        // line, the "Remove all" button and the note, which a rebuild does not recreate.
        rebuild();
        LibraryLook::restyle(m_theme, this);
    });
    connect(&player, &PlayerModel::practiceChanged, this, &OfflineView::rebuild);
    rebuild();
    LibraryLook::restyle(m_theme, this);
}

QStringList OfflineView::mediaIDs() const
{
    return LibraryRules::catalogMediaIds(m_model.practices());
}

qint64 OfflineView::downloadedBytes() const
{
    return MediaCache::cachedBytes(m_model, mediaIDs());
}

bool OfflineView::isDownloaded(const QString& id) const
{
    return MediaCache::isCached(m_model, id);
}

void OfflineView::refresh()
{
    m_refreshID = QUuid::createUuid();
    rebuild();
}

void OfflineView::rebuild()
{
    // Has to be read before `setRows` replaces the cards, since the key belongs to the focused
    // button of an old card.
    const QString focus = RecordsLook::focusKey(this, m_cards);
    // A removal waits for the running job: one that ran beside a download would report every file
    // gone while the download lands a moment later.
    m_removeAll->setEnabled(!m_model.busy());
    m_size->setText(QStringLiteral("Downloaded media: %1 MB").arg(LibraryRules::wholeMiB(downloadedBytes())));
    m_size->setAccessibleName(m_size->text());
    // Assigned before `setRows` and kept as a member, because the row callback captures only
    // `this` and looks its practice up here by index whenever the column asks for a card.
    m_listed = LibraryRules::practicesWithMedia(m_model.practices());
    m_cards->setRows(m_listed.size(),
                     [this](size_t index, QWidget* parent) { return buildCard(m_listed[index], parent); });
    RecordsLook::restoreFocus(m_cards, focus);
}

QWidget* OfflineView::buildCard(const Practice& practice, QWidget* parent)
{
    auto* card = new Card(m_theme, parent);
    card->setObjectName(QStringLiteral("media_") + practice.id);
    auto* title = LibraryLook::label(practice.title, card);
    title->setFont(Typography::font(TextStyle::Title2, card));
    card->addContent(title);
    for (const QString& id : LibraryRules::mediaIds(practice)) {
        auto* rowWidget = new QWidget(card);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        const QString kind = LibraryRules::mediaLabel(practice, id);
        row->addWidget(LibraryLook::label(kind, rowWidget));
        row->addStretch();
        // This one answer picks the text, style, object name and click handler of the button, so
        // they agree with each other within a draw.
        const bool cached = isDownloaded(id);
        const QString label = cached ? QStringLiteral("Remove download") : QStringLiteral("Download");
        auto* button = LibraryLook::button(
            label, rowWidget, cached ? LibraryLook::Button::Link : LibraryLook::Button::Prominent);
        button->setObjectName(cached ? QStringLiteral("remove_") + kind : QStringLiteral("download_") + kind);
        button->setAccessibleDescription(kind + QStringLiteral(" of ") + practice.title);
        // The key leaves out the action: "Download" and the "Remove download" that takes its place
        // share one key, such as "p1/Audio", so the focus can pass from one to the other.
        RecordsLook::setFocusKey(button, practice.id + QLatin1Char('/') + kind);
        button->setEnabled(!m_model.busy());
        if (cached) {
            // The handler keeps its own copy of the id, as `id` refers to an element of the list
            // this loop walks.
            connect(button, &QPushButton::clicked, this, [this, id] { remove(id); });
        } else {
            connect(button, &QPushButton::clicked, this, [this, id] { download(id); });
        }
        row->addWidget(button);
        card->addContent(rowWidget);
    }
    // Needed per card, because a rebuild after a busy change, for example, is not followed by a
    // pass over the whole page.
    LibraryLook::restyle(m_theme, card);
    return card;
}

void OfflineView::download(const QString& id)
{
    // The buttons are disabled while a job runs, but this method is public and can be called
    // without them.
    if (m_model.busy()) {
        return;
    }
    AppModel* model = &m_model;
    QPointer<OfflineView> page(this);
    // The callback captures no `this`, so the job does not depend on the page staying alive; it
    // reaches the page only through the guarded pointer.
    m_model.run([model, id, page] { return downloadWork(model, id, page); });
}

void OfflineView::remove(const QString& id)
{
    if (m_model.busy()) {
        return;
    }
    m_model.attempt([&] {
        // Checked inside `attempt`, so that the refusal is thrown where the model handles it, and
        // before a file is touched.
        if (m_player.practice()) {
            throw VeskaError(finishPlayback);
        }
        MediaCache::remove(m_model, id);
        // Reached only when the removal did not throw.
        refresh();
    });
}

void OfflineView::removeAll()
{
    if (m_model.busy()) {
        return;
    }
    m_model.attempt([&] {
        if (m_player.practice()) {
            throw VeskaError(finishPlayback);
        }
        // Works on the ids of the current catalog, the same list that `downloadedBytes` adds up
        // for the size line.
        MediaCache::removeAll(m_model, mediaIDs());
        refresh();
    });
}

} // namespace veska
