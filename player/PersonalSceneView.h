#pragma once

#include "core/Catalog.h"
#include "design/KeptPicture.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veska {

class AmbientMotionView;
class AppModel;
class ImagePreparer;
class PlayerModel;
class Theme;

/// The picture under the scene sheet's motion: the practice's artwork, a plain colour field fading to
/// black, or the personal picture stretched to fill it. Its accessible name says what it shows; the
/// personal picture is decoration and has none.
class ScenePreview : public QWidget {
    Q_OBJECT

public:
    ScenePreview(Theme& theme, const QString& method, QWidget* parent = nullptr);

    void show(const QString& choice, const std::optional<QImage>& image);
    /// The practice's header picture, shown for "Practice imagery" in place of the bare artwork
    /// (the preview takes ownership; null drops it).
    void setHeader(QWidget* header);
    void setMethod(const QString& method);
    QString choice() const { return m_choice; }
    /// The gradient's top colour of a colour setting (black for any other).
    static QColor topColour(const QString& choice);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintPicture(QPainter& painter, const QRectF& area);

    Theme& m_theme;
    QString m_method;
    QWidget* m_header = nullptr;
    QString m_choice;
    std::optional<QImage> m_image;
    // The motion over the preview repaints it up to 30 times a second.
    KeptPicture m_picture;
};

/// The "Imagery" sheet: a visual setting with gentle motion, rain and a slow dim for sleep over it, the
/// session's step text, and the profile's one personal picture (import and removal). Every choice
/// lives only as long as the sheet; each opening starts at "Practice imagery", "auto", no rain, no dim,
/// and the motion clock at zero. The session plays on underneath.
class PersonalSceneView : public QWidget {
    Q_OBJECT

public:
    /// Makes the practice's header picture (the one its page shows) for the preview.
    using HeaderFactory = std::function<QWidget*(const Practice& practice)>;

    PersonalSceneView(AppModel& model, PlayerModel& player, Theme& theme, const Practice& practice,
                      std::function<void()> close, QWidget* parent = nullptr, HeaderFactory header = {});

    /// Follows another loaded practice (the next routine entry): its picture, keeping the choices.
    void setPractice(const Practice& practice);
    const Practice& practice() const { return m_practice; }

    /// What picks and prepares pictures; the start-up code gives the desktop's, tests their own.
    static void setImagePreparer(std::shared_ptr<ImagePreparer> preparer);

    static const QStringList& settings();
    /// The motion kind drawn for a motion key and a setting ("auto" follows the setting).
    static QString resolvedMotion(const QString& motion, const QString& choice);

    QString choice() const { return m_choice; }
    void setChoice(const QString& choice);
    const std::optional<QImage>& image() const { return m_image; }

    QComboBox* settingPicker() const { return m_setting; }
    ScenePreview* preview() const { return m_preview; }
    AmbientMotionView* motionView() const { return m_motionView; }
    QComboBox* motionPicker() const { return m_motion; }
    QCheckBox* rainToggle() const { return m_rain; }
    QComboBox* dimPicker() const { return m_dim; }
    QLabel* stepLabel() const { return m_step; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* returnButton() const { return m_return; }

    /// Picks a picture and imports it (what "Choose personal image" does).
    void importImage();
    /// Deletes the stored picture (what "Remove my image" does).
    void removeImage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addSettingPicker(QVBoxLayout* column);
    void addPreview(QVBoxLayout* column);
    void addChoices(QVBoxLayout* column);
    void addStepText(QVBoxLayout* column);
    void addImageButtons(QVBoxLayout* column);
    void addReturn(QVBoxLayout* column);
    void loadImage();
    void refresh();
    void restyle();

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    Practice m_practice;
    std::function<void()> m_close;
    HeaderFactory m_header;
    QString m_choice = QStringLiteral("Practice imagery");
    std::optional<QImage> m_image;

    QComboBox* m_setting = nullptr;
    ScenePreview* m_preview = nullptr;
    AmbientMotionView* m_motionView = nullptr;
    QComboBox* m_motion = nullptr;
    QCheckBox* m_rain = nullptr;
    QComboBox* m_dim = nullptr;
    QLabel* m_step = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_return = nullptr;
};

} // namespace veska
