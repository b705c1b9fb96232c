/*
 * Sets up a two-button message box around a reason text that can be swapped later, and tells from
 * the clicked button which answer was given.
 */
#include "player/RecordingAlert.h"

#include <QLabel>
#include <QPushButton>

namespace veska {

RecordingAlert::RecordingAlert(const QString& reason, QWidget* parent) : QMessageBox(parent)
{
    setObjectName(QStringLiteral("recordingAlert"));
    setWindowTitle(QStringLiteral("Recording unavailable"));
    setIcon(QMessageBox::NoIcon);
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("Recording unavailable"));
    setInformativeText(reason);
    // setInformativeText() creates the label that setReason() looks up by name, so it has to come
    // first.
    setReason(reason);
    m_soundscape = addButton(QStringLiteral("Use a soundscape"), QMessageBox::AcceptRole);
    m_soundscape->setObjectName(QStringLiteral("useSoundscapeButton"));
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    ok->setObjectName(QStringLiteral("alertOkButton"));
    // Escape and closing the window answer OK, and OK is the default for Enter.
    setEscapeButton(ok);
    setDefaultButton(ok);
}

void RecordingAlert::setReason(const QString& reason)
{
    // QMessageBox guesses the informative text's format; the reason is never rich text.
    if (auto* informative = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
        informative->setText(reason);
    }
}

bool RecordingAlert::soundscapeChosen() const
{
    // clickedButton() is null until a button is pressed, so an unanswered alert gives false.
    return clickedButton() == m_soundscape;
}

} // namespace veska
