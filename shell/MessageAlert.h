#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class QWidget;

namespace veska {

class AppModel;

/// The one alert that shows the model's message, on the window of its owner: opened for a message,
/// given the new text when the message changes while it is open, closed when the message is emptied
/// elsewhere. OK, Escape and closing it all empty the message. The text is always plain.
class MessageAlert : public QObject {
    Q_OBJECT

public:
    /// Follows the model's message from now on; `owner` (whose window holds the alert) owns this.
    MessageAlert(AppModel& model, QWidget* owner);
    ~MessageAlert() override;

    /// Brings the alert in line with the model's message now.
    void refresh();
    /// The alert while it is open, else null.
    QMessageBox* box() const { return m_box; }

private:
    void open(const QString& message);
    void keepFinishInReach(QMessageBox* box) const;

    AppModel& m_model;
    QWidget* m_owner;
    // It lives on the window, which can destroy it before this object.
    QPointer<QMessageBox> m_box;
};

} // namespace veska
