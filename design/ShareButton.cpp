/*
 * Offers a text through a menu with two actions, each of which calls the text source at the moment
 * it runs. Copying always reports copied(), while saving reports saved(), failed() or, when the
 * saver returns another outcome, nothing.
 */
#include "design/ShareButton.h"

#include "core/FileSaver.h"
#include "core/VeskaError.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace veska {

ShareButton::ShareButton(const QString& label, TextSource text, FileSaver* saver, const QString& fileName,
                         QWidget* parent)
    : QToolButton(parent), m_text(std::move(text)), m_saver(saver), m_fileName(fileName)
{
    setObjectName(QStringLiteral("shareButton"));
    QString shown = label;
    // A single ampersand would mark a shortcut letter, so "Q&A" is set as "Q&&A" to be shown
    // unchanged; the accessible name takes the label as it is.
    setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    setAccessibleName(label);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click opens the menu at once; the button has no action of its own.
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("shareMenu"));
    menu->setAccessibleName(label);
    m_copy = menu->addAction(QStringLiteral("Copy"), this, &ShareButton::copy);
    m_copy->setObjectName(QStringLiteral("copyAction"));
    m_save = menu->addAction(QStringLiteral("Save as text…"), this, &ShareButton::saveAsText);
    m_save->setObjectName(QStringLiteral("saveAction"));
    m_save->setEnabled(m_saver != nullptr);
    setMenu(menu);
}

void ShareButton::copy()
{
    QGuiApplication::clipboard()->setText(m_text());
    Q_EMIT copied();
}

void ShareButton::saveAsText()
{
    if (!m_saver) {
        return;
    }
    // The text is made inside the try, so a VeskaError from its source is reported through
    // failed() as well.
    try {
        if (m_saver->save(QStringLiteral("Save as text"), m_fileName, QStringLiteral("text/plain"),
                          m_text().toUtf8(), saveFailure) == FileSaver::Outcome::Saved) {
            Q_EMIT saved();
        }
    } catch (const VeskaError& e) {
        Q_EMIT failed(e.message());
    }
}

} // namespace veska
