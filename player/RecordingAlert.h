#pragma once

#include <QMessageBox>

namespace veska {

/// "Recording unavailable" with the reason, "Use a soundscape" and "OK". The reason carries the
/// engine's or the server's words, so it is shown as plain text and can change while the alert shows.
class RecordingAlert : public QMessageBox {
    Q_OBJECT

public:
    explicit RecordingAlert(const QString& reason, QWidget* parent = nullptr);

    void setReason(const QString& reason);
    /// The person answered "Use a soundscape".
    bool soundscapeChosen() const;

private:
    QPushButton* m_soundscape = nullptr;
};

} // namespace veska
