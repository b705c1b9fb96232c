#pragma once

#include <QFrame>

class QLabel;

namespace veska {

class AppModel;
class Theme;

/// The panel shown over the window while the local files failed to load: "Local storage needs
/// attention", the model's current message, and that existing files have been preserved. Sized to its
/// content and centred over its parent; it is visible exactly while the model is `fatal`, and takes
/// clicks only on its own rectangle.
class StorageFailureView : public QFrame {
    Q_OBJECT

public:
    explicit StorageFailureView(AppModel& model, Theme& theme, QWidget* parent = nullptr);

    QLabel* headingLabel() const { return m_heading; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* preservedLabel() const { return m_preserved; }

    /// Centres the panel over its parent at its content's size.
    void place();

    static inline const QString heading = QStringLiteral("Local storage needs attention");
    static inline const QString preserved = QStringLiteral(
        "Existing files have been preserved. Export or back up the app data before attempting recovery.");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppModel& m_model;
    Theme& m_theme;
    QLabel* m_heading;
    QLabel* m_message;
    QLabel* m_preserved;
};

} // namespace veska
