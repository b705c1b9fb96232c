/*
 * Lets a person choose a background, motion, rain and dimming, and keeps the preview and the
 * motion over it in step with those choices. The pickers, image import and removal, and a change
 * of practice all end in refresh, which pushes the state into ScenePreview and the motion view.
 * ScenePreview draws the still picture and keeps it until the choice, image or theme changes; the
 * motion view is its child and is held to its size. The class-wide image preparer has to be set
 * before an import can do anything.
 */
#include "player/PersonalSceneView.h"

#include "core/Ambient.h"
#include "core/AppModel.h"
#include "core/PersonalImage.h"
#include "design/AmbientMotionView.h"
#include "design/ArtView.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "session/PlayerModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

namespace {

// These two texts are both what the picker displays and the keys that the preview and the view
// compare against, so a change of wording must go through the constants.
const QString practiceImagery = QStringLiteral("Practice imagery");
const QString myImage = QStringLiteral("My image");

// One slot shared by every view, created on first use and holding null until setImagePreparer
// fills it.
std::shared_ptr<ImagePreparer>& preparerSlot()
{
    static std::shared_ptr<ImagePreparer> preparer;
    return preparer;
}

/// Rows of a visible name and its picker; a row too narrow for both puts the picker under its name.
QFormLayout* labelledRows()
{
    auto* rows = new QFormLayout;
    rows->setRowWrapPolicy(QFormLayout::WrapLongRows);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return rows;
}

QLabel* buddyLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(field);
    return label;
}

} // namespace

// ---- ScenePreview -----------------------------------------------------------------------------------

ScenePreview::ScenePreview(Theme& theme, const QString& method, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_method(method)
{
    setObjectName(QStringLiteral("scenePreview"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(160);
    // The kept picture was drawn in the old theme, so it is dropped before the repaint is asked
    // for.
    connect(&theme, &Theme::changed, this, [this] {
        m_picture.clear();
        update();
    });
}

QColor ScenePreview::topColour(const QString& choice)
{
    if (choice == QStringLiteral("Forest green")) {
        return QColor::fromRgbF(0.06f, 0.18f, 0.16f);
    }
    if (choice == QStringLiteral("Soft dusk")) {
        return QColor::fromRgbF(0.19f, 0.14f, 0.24f);
    }
    // Dark rest lands here too: its gradient runs from black to black, a plain black field.
    return Qt::black;
}

void ScenePreview::show(const QString& choice, const std::optional<QImage>& image)
{
    m_choice = choice;
    m_image = image;
    // A header, when there is one, lies over the artwork and is shown for this one choice; for the
    // others it is hidden so that the colour or personal picture can be seen.
    if (m_header) {
        m_header->setVisible(choice == practiceImagery);
    }
    if (choice == practiceImagery) {
        setAccessibleName(QString());
    } else if (choice == myImage) {
        setAccessibleName(image ? QString() : QStringLiteral("Choose a personal image first."));
    } else {
        setAccessibleName(choice + QStringLiteral(" static color background"));
    }
    m_picture.clear();
    // Every picture but the bare "Choose a personal image first." covers the whole preview: then Qt
    // need not draw the card, the sheets and the page beneath it for each frame of the motion on top.
    setAttribute(Qt::WA_OpaquePaintEvent, choice != myImage || image.has_value());
    update();
}

// The old header is deleted first, so a caller must pass a new widget or null, not the one already
// held.
void ScenePreview::setHeader(QWidget* header)
{
    delete m_header;
    m_header = header;
    if (header) {
        header->setParent(this);
        // The header keeps its own height on a page; here it fills the preview.
        header->setMinimumSize(0, 0);
        // The size limits are lifted before setGeometry, because Qt clamps a widget's geometry to
        // its minimum and maximum size.
        header->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        header->setGeometry(rect());
        // A newly adopted child goes on top of its siblings; lowering it keeps the motion view
        // above the header.
        header->lower();
        // Changing the parent hides a widget, so it must be shown explicitly, and only if the
        // current choice calls for it.
        header->setVisible(m_choice == practiceImagery);
    }
}

void ScenePreview::setMethod(const QString& method)
{
    m_method = method;
    update();
}

void ScenePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_header) {
        m_header->setGeometry(rect());
    }
}

QSize ScenePreview::sizeHint() const
{
    return {420, 240};
}

void ScenePreview::paintEvent(QPaintEvent* event)
{
    m_picture.paint(*this, *event, [this](QPainter& painter) { paintPicture(painter, QRectF(rect())); });
}

// Paints the whole area for the current choice and returns early for artwork and image, leaving
// the colour settings to the gradient. The personal image is stretched to the area without keeping
// its proportions. Forest green starts at (0.06, 0.18, 0.16) and is down to half of that midway,
// then black at the bottom.
void ScenePreview::paintPicture(QPainter& painter, const QRectF& area)
{
    if (m_choice == practiceImagery) {
        ArtView::paintArt(painter, area, m_theme, m_method);
        return;
    }
    if (m_choice == myImage) {
        if (m_image) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(area, *m_image);
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                             QStringLiteral("Choose a personal image first."));
        }
        return;
    }
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, topColour(m_choice));
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(area, gradient);
}

// ---- PersonalSceneView ------------------------------------------------------------------------------

void PersonalSceneView::setImagePreparer(std::shared_ptr<ImagePreparer> preparer)
{
    preparerSlot() = std::move(preparer);
}

// The order here is the order of the picker's rows: a row number is turned into a setting through
// this list, and refresh uses the same list to go back from setting to row.
const QStringList& PersonalSceneView::settings()
{
    static const QStringList list{practiceImagery, QStringLiteral("Forest green"),
                                  QStringLiteral("Soft dusk"), QStringLiteral("Dark rest"), myImage};
    return list;
}

// An explicit motion key is returned unchanged, whatever the setting. The automatic key looks the
// setting up in the scene table, and a setting without an entry there gets no motion.
QString PersonalSceneView::resolvedMotion(const QString& motion, const QString& choice)
{
    if (motion != Ambient::MotionKind::automatic) {
        return motion;
    }
    const auto& table = Ambient::sceneMotion();
    const auto found = table.find(choice);
    return found != table.end() ? found->second : Ambient::MotionKind::none;
}

// Each add method appends to the same column, so their order is the order on screen. The calls at
// the end depend on what precedes them: restyle needs the note label, and refresh needs all the
// pickers, the preview and the motion view. The stored image is loaded before refresh so that it
// is ready when My image is chosen.
PersonalSceneView::PersonalSceneView(AppModel& model, PlayerModel& player, Theme& theme,
                                     const Practice& practice, std::function<void()> close, QWidget* parent,
                                     HeaderFactory header)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme), m_practice(practice),
      m_close(std::move(close)), m_header(std::move(header))
{
    setObjectName(QStringLiteral("personalSceneView"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    addSettingPicker(column);
    addPreview(column);
    addChoices(column);
    addStepText(column);
    addImageButtons(column);
    addReturn(column);

    connect(&m_theme, &Theme::paletteChanged, this, &PersonalSceneView::restyle);
    restyle();
    m_step->setText(m_player.currentStepText());
    loadImage();
    refresh();
}

void PersonalSceneView::addSettingPicker(QVBoxLayout* column)
{
    m_setting = new QComboBox(this);
    m_setting->setObjectName(QStringLiteral("visualSettingPicker"));
    m_setting->setAccessibleName(QStringLiteral("Visual setting"));
    m_setting->addItems(settings());
    auto* settingRow = labelledRows();
    settingRow->addRow(buddyLabel(QStringLiteral("Visual setting"), m_setting, this), m_setting);
    column->addLayout(settingRow);
    // Qt emits activated for a person's choice but not for setCurrentIndex, so refresh can move
    // the picker without coming back through here.
    connect(m_setting, &QComboBox::activated, this,
            [this](int index) { setChoice(settings().value(index)); });
}

void PersonalSceneView::addPreview(QVBoxLayout* column)
{
    m_preview = new ScenePreview(m_theme, m_practice.method, this);
    column->addWidget(m_preview, 1);
    m_motionView = new AmbientMotionView(Ambient::MotionKind::automatic, false, 0,
                                         m_model.preferences().reducedMotion, m_preview);
    m_motionView->setObjectName(QStringLiteral("sceneMotion"));
    // Installed once the motion view exists, as the filter uses it on the preview's first resize.
    m_preview->installEventFilter(this);
    if (m_header) {
        // The preview has no choice yet, so the header stays hidden until the constructor's
        // refresh calls show.
        m_preview->setHeader(m_header(m_practice));
    }
}

void PersonalSceneView::addChoices(QVBoxLayout* column)
{
    m_motion = new QComboBox(this);
    m_motion->setObjectName(QStringLiteral("gentleMotionPicker"));
    m_motion->setAccessibleName(QStringLiteral("Gentle motion"));
    // The label is what is read on screen; the key travels as item data, and refresh takes it from
    // there.
    for (const Ambient::MotionOption& option : Ambient::motionOptions()) {
        m_motion->addItem(option.label, option.key);
    }
    auto* choices = labelledRows();
    choices->addRow(buddyLabel(QStringLiteral("Gentle motion"), m_motion, this), m_motion);
    connect(m_motion, &QComboBox::activated, this, &PersonalSceneView::refresh);

    m_rain = new QCheckBox(QStringLiteral("Rain on the window"), this);
    m_rain->setObjectName(QStringLiteral("rainToggle"));
    choices->addRow(m_rain);
    connect(m_rain, &QCheckBox::toggled, this, &PersonalSceneView::refresh);

    m_dim = new QComboBox(this);
    m_dim->setObjectName(QStringLiteral("sleepDimPicker"));
    m_dim->setAccessibleName(QStringLiteral("Slow sleep dim"));
    // The minutes are stored as item data, so refresh reads the number and never parses the text;
    // 0 stands for no dimming.
    for (int minutes : Ambient::dimOptions()) {
        m_dim->addItem(minutes == 0 ? QStringLiteral("Off")
                                    : QStringLiteral("Dim over %1 minutes").arg(minutes),
                       minutes);
    }
    choices->addRow(buddyLabel(QStringLiteral("Slow sleep dim"), m_dim, this), m_dim);
    column->addLayout(choices);
    connect(m_dim, &QComboBox::activated, this, &PersonalSceneView::refresh);
}

void PersonalSceneView::addStepText(QVBoxLayout* column)
{
    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("sceneStepText"));
    m_step->setTextFormat(Qt::PlainText);
    m_step->setWordWrap(true);
    m_step->setAlignment(Qt::AlignCenter);
    m_step->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_step);
    // Covers later changes only; the constructor sets the first text itself.
    connect(&m_player, &PlayerModel::elapsedChanged, this,
            [this] { m_step->setText(m_player.currentStepText()); });
}

void PersonalSceneView::addImageButtons(QVBoxLayout* column)
{
    m_choose = new QPushButton(QStringLiteral("Choose personal image"), this);
    m_choose->setObjectName(QStringLiteral("choosePersonalImageButton"));
    column->addWidget(m_choose);
    connect(m_choose, &QPushButton::clicked, this, &PersonalSceneView::importImage);
    m_remove = new QPushButton(QStringLiteral("Remove my image"), this);
    m_remove->setObjectName(QStringLiteral("removeMyImageButton"));
    column->addWidget(m_remove);
    connect(m_remove, &QPushButton::clicked, this, &PersonalSceneView::removeImage);

    m_note = new QLabel(
        QStringLiteral("Personal imagery stays in this app profile; never uploaded or synced."), this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setFont(Typography::font(TextStyle::Caption, this));
    column->addWidget(m_note);
}

void PersonalSceneView::addReturn(QVBoxLayout* column)
{
    m_return = new QPushButton(QStringLiteral("Return to player"), this);
    m_return->setObjectName(QStringLiteral("returnToPlayerButton"));
    column->addWidget(m_return);
    connect(m_return, &QPushButton::clicked, this, [this] {
        if (m_close) {
            m_close();
        }
    });
}

// The header factory runs again for the new practice, and setHeader deletes the previous header.
// The closing refresh is needed for the artwork as well: it goes through the preview's show, which
// drops the picture kept for the old method.
void PersonalSceneView::setPractice(const Practice& practice)
{
    m_practice = practice;
    m_preview->setMethod(practice.method);
    if (m_header) {
        m_preview->setHeader(m_header(practice));
    }
    refresh();
}

// A name outside the list falls back to Practice imagery, including the empty string that an
// out-of-range row gives.
void PersonalSceneView::setChoice(const QString& choice)
{
    m_choice = settings().contains(choice) ? choice : practiceImagery;
    refresh();
}

void PersonalSceneView::loadImage()
{
    // Silent: a missing or unreadable file simply leaves no picture.
    const QByteArray bytes = PersonalImage::load(m_model);
    QImage image;
    if (!bytes.isEmpty() && image.loadFromData(bytes, "JPEG")) {
        m_image = image;
    } else {
        m_image.reset();
    }
}

// Without a preparer, or when the person picks nothing, this returns with the state untouched. The
// image and choice are assigned only once the import has returned and its bytes decode as JPEG, so
// a failure on the way leaves the former picture and setting showing.
void PersonalSceneView::importImage()
{
    ImagePreparer* preparer = preparerSlot().get();
    if (!preparer) {
        return;
    }
    const std::optional<QString> picked = preparer->choose();
    if (!picked) {
        return;
    }
    m_model.attempt([&] {
        const QByteArray bytes = PersonalImage::import(m_model, *preparer, *picked);
        QImage image;
        if (!image.loadFromData(bytes, "JPEG")) {
            return;
        }
        m_image = image;
        m_choice = myImage;
    });
    refresh();
}

// The stored picture goes first; if that throws, the two lines after it are skipped and the view
// still shows the image. On success the choice moves back to Practice imagery, since My image
// would have nothing to show.
void PersonalSceneView::removeImage()
{
    m_model.attempt([&] {
        PersonalImage::remove(m_model);
        m_image.reset();
        m_choice = practiceImagery;
    });
    refresh();
}

// The one place where choices reach the preview and the motion view. The picker is moved only if
// it differs from the choice, as after an import or removal; Soft dusk, for example, selects row
// 2. The reduced motion preference is read anew each time, so a change to it is picked up at the
// next refresh.
void PersonalSceneView::refresh()
{
    if (m_setting->currentText() != m_choice) {
        m_setting->setCurrentIndex(int(settings().indexOf(m_choice)));
    }
    m_preview->show(m_choice, m_image);
    m_motionView->setKind(resolvedMotion(m_motion->currentData().toString(), m_choice));
    m_motionView->setRain(m_rain->isChecked());
    m_motionView->setDimMinutes(m_dim->currentData().toInt());
    m_motionView->setReduce(m_model.preferences().reducedMotion);
}

// The window colour fills the page because the constructor turned on autoFillBackground. The note
// gets its own palette afterwards to stay in the secondary colour.
void PersonalSceneView::restyle()
{
    QPalette page = palette();
    page.setColor(QPalette::Window, m_theme.palette().backgroundColor);
    page.setColor(QPalette::WindowText, Theme::primary(m_theme.palette()));
    setPalette(page);
    QPalette note = m_note->palette();
    note.setColor(QPalette::WindowText, Theme::secondary(m_theme.palette()));
    m_note->setPalette(note);
}

void PersonalSceneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_motionView->setGeometry(m_preview->rect());
}

// The layout can resize the preview without this view changing size, so the motion view follows
// the preview's own resize events. The widget already has its new size when Qt delivers the event,
// and the event is passed on so that the preview can fit its header too.
bool PersonalSceneView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_preview && event->type() == QEvent::Resize) {
        m_motionView->setGeometry(m_preview->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veska
