/*
 * Shows the model's sync state and passes the person's choices back to it. Model signals drive the
 * refresh methods, which rewrite the subtitle, show or hide the line for an empty list and give
 * the lazy column a new row count. The column then calls buildCard() for the rows it wants, and a
 * card's buttons lead to resolve(). Syncing goes through the model's runner and is refused while
 * the model is busy, whereas settling a conflict is not held back by that state.
 */
#include "records/SyncView.h"

#include "core/AppModel.h"
#include "design/Card.h"
#include "design/ClampedLabel.h"
#include "design/LazyColumn.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "records/LibraryLook.h"
#include "records/RecordsLook.h"
#include "records/logic/SyncText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace veska {

namespace {

// Takes the model as a parameter so that the pointer is kept in the coroutine's own frame and does
// not depend on the lambda that started it. The model has to outlive the task.
QCoro::Task<void> syncWork(AppModel* model)
{
    co_await model->sync();
}

} // namespace

SyncView::SyncView(AppModel& model, Theme& theme, QWidget* parent)
    : CanvasPage(theme, QStringLiteral("Your records, together."), QString(), parent), m_model(model),
      m_theme(theme)
{
    setObjectName(QStringLiteral("syncPage"));

    m_sync = LibraryLook::button(QStringLiteral("Sync now"), this, LibraryLook::Button::Prominent);
    m_sync->setObjectName(QStringLiteral("syncNow"));
    connect(m_sync, &QPushButton::clicked, this, &SyncView::syncNow);
    addContent(m_sync, Qt::AlignLeft);

    m_none = LibraryLook::label(QStringLiteral("No unresolved conflicts."), this);
    m_none->setObjectName(QStringLiteral("noConflicts"));
    addContent(m_none);

    m_list = new LazyColumn(14, this);
    m_list->setObjectName(QStringLiteral("conflicts"));
    addContent(m_list);
    addStretch();

    // Records feed both parts: the pending count in the subtitle and the device's copy on each
    // card. A change of conflicts alone touches only the cards.
    connect(&model, &AppModel::recordsChanged, this, [this] {
        refreshHeading();
        refreshConflicts();
    });
    connect(&model, &AppModel::conflictsChanged, this, &SyncView::refreshConflicts);
    connect(&model, &AppModel::busyChanged, this, [this] { m_sync->setEnabled(!m_model.busy()); });
    connect(&theme, &Theme::changed, this, [this] { LibraryLook::restyle(m_theme, this); });
    // busyChanged reports later changes only, so the state at construction has to be read once
    // here.
    m_sync->setEnabled(!model.busy());
    refreshHeading();
    refreshConflicts();
    LibraryLook::restyle(m_theme, this);
}

void SyncView::refreshHeading()
{
    const QString subtitle =
        QStringLiteral("Sync · %1 pending").arg(SyncText::pendingCount(m_model.records()));
    setSubtitle(subtitle);
    setPageName(subtitle);
}

void SyncView::refreshConflicts()
{
    // With 0 conflicts the label shows and the column gets no rows; with 3 the label hides and
    // rows 0 to 2 can be asked for.
    const int count = int(m_model.conflicts().size());
    m_none->setVisible(count == 0);
    m_list->setRows(size_t(count),
                    [this](size_t index, QWidget* parent) { return buildCard(int(index), parent); });
}

QWidget* SyncView::buildCard(int index, QWidget* parent)
{
    // This reference is good only while the card is being built, so the button handlers below take
    // a copy of the id instead.
    const Conflict& conflict = m_model.conflicts()[size_t(index)];
    auto* card = new Card(m_theme, parent);
    card->setObjectName(QStringLiteral("conflict_") + conflict.id);

    auto* heading = LibraryLook::label(QStringLiteral("Record conflict"), card);
    heading->setFont(Typography::font(TextStyle::Headline, card));
    card->addContent(heading);
    // The device's copy is looked up in the records by the conflict's id, while the server's copy
    // comes from the conflict itself.
    const QString local = QStringLiteral("This device: ") +
                          SyncText::sideText(SyncText::localPayload(m_model.records(), conflict.id),
                                             SyncText::localDeleted(m_model.records(), conflict.id));
    const QString server = QStringLiteral("Server: ") + SyncText::sideText(SyncText::remotePayload(conflict),
                                                                           SyncText::remoteDeleted(conflict));
    // Either copy may hold any amount of text: a few lines of it, the rest read from the description.
    auto* localLabel = LibraryLook::clampedLabel(local, 4, card);
    localLabel->setObjectName(QStringLiteral("deviceCopy"));
    card->addContent(localLabel);
    auto* serverLabel = LibraryLook::clampedLabel(server, 4, card);
    serverLabel->setObjectName(QStringLiteral("serverCopy"));
    card->addContent(serverLabel);

    auto* buttons = new QWidget(card);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    const QString id = conflict.id;
    const struct {
        QString label;
        bool keepLocal;
    } actions[] = {{QStringLiteral("Keep this device"), true}, {QStringLiteral("Use server copy"), false}};
    for (const auto& action : actions) {
        auto* button = LibraryLook::button(action.label, buttons);
        button->setObjectName(action.keepLocal ? QStringLiteral("keepLocal") : QStringLiteral("useServer"));
        // Tells apart buttons that read the same on every card: index 0 among 3 conflicts gives
        // "Record conflict 1 of 3".
        button->setAccessibleDescription(
            QStringLiteral("Record conflict %1 of %2").arg(index + 1).arg(m_model.conflicts().size()));
        const bool keep = action.keepLocal;
        connect(button, &QPushButton::clicked, this, [this, id, keep] {
            // The list may have changed since the card was made: settle the conflict by its id.
            const auto& conflicts = m_model.conflicts();
            // If conflict A at 0 has been settled, B has moved from 1 to 0 and is found there. An
            // id that is no longer listed makes the click do nothing.
            for (size_t i = 0; i < conflicts.size(); ++i) {
                if (conflicts[i].id == id) {
                    resolve(int(i), keep);
                    return;
                }
            }
        });
        row->addWidget(button);
    }
    row->addStretch();
    card->addContent(buttons);
    // The column may ask for this card long after the constructor's restyle(), so the card is
    // styled as it is made.
    LibraryLook::restyle(m_theme, card);
    return card;
}

void SyncView::syncNow()
{
    // Checked here as well as by disabling the button, because this method is public and can be
    // called without a click.
    if (m_model.busy()) {
        return;
    }
    AppModel* model = &m_model;
    m_model.run([model] { return syncWork(model); });
}

void SyncView::resolve(int index, bool keepLocal)
{
    // With 2 conflicts only 0 and 1 pass; an empty list refuses every index.
    if (index < 0 || index >= int(m_model.conflicts().size())) {
        return;
    }
    // A copy, since settling the conflict may change the list that a reference would point into.
    const Conflict conflict = m_model.conflicts()[size_t(index)];
    m_model.attempt([this, conflict, keepLocal] { m_model.resolve(conflict, keepLocal); });
}

} // namespace veska
