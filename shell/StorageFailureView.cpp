/*
 * Shows a centred panel that follows the model's failure state. Both model signals lead to
 * refresh(), which sets fonts, text and visibility and then has place() size the panel to its
 * content. Nothing here watches the parent's size, so whoever resizes the parent must call place()
 * again.
 */
#include "shell/StorageFailureView.h"

#include "core/AppModel.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace veska {

namespace {

constexpr int panelWidth = 460;

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The middle line repeats a start-up failure, which may quote a file's content: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setText(text);
    return label;
}

} // namespace

StorageFailureView::StorageFailureView(AppModel& model, Theme& theme, QWidget* parent)
    : QFrame(parent), m_model(model), m_theme(theme), m_heading(plainLabel(heading, this)),
      m_message(plainLabel(QString(), this)), m_preserved(plainLabel(preserved, this))
{
    setObjectName(QStringLiteral("storageFailureView"));
    // It covers the window: a screen reader announces it by its heading.
    setAccessibleName(heading);
    m_heading->setObjectName(QStringLiteral("storageFailureHeading"));
    m_message->setObjectName(QStringLiteral("storageFailureMessage"));
    m_preserved->setObjectName(QStringLiteral("storageFailurePreserved"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    column->addWidget(m_heading);
    column->addWidget(m_message);
    column->addWidget(m_preserved);

    connect(&model, &AppModel::messageChanged, this, &StorageFailureView::refresh);
    connect(&model, &AppModel::fatalChanged, this, &StorageFailureView::refresh);
    connect(&theme, &Theme::changed, this, [this] { update(); });
    // A failure that happened before this view was made has no signal left to send, so the first
    // state is read here.
    refresh();
}

void StorageFailureView::refresh()
{
    m_heading->setFont(Typography::font(TextStyle::Title, this));
    m_message->setFont(Typography::font(TextStyle::Body, this));
    m_preserved->setFont(Typography::font(TextStyle::Body, this));
    m_message->setText(m_model.message());
    // A hidden label takes no room in the column, so an empty message leaves no gap.
    m_message->setVisible(!m_model.message().isEmpty());
    setVisible(m_model.fatal());
    if (m_model.fatal()) {
        // Siblings created after the panel would otherwise be stacked above it.
        raise();
    }
    // Comes last because the height depends on the text and on which labels are visible.
    place();
}

void StorageFailureView::place()
{
    if (!parentWidget()) {
        return;
    }
    const QRect area = parentWidget()->rect();
    // Leaves 16 on each side and never goes below zero: a parent 1000 wide gives 460, one 400 wide
    // gives 368.
    const int width = std::min(panelWidth, std::max(0, area.width() - 32));
    layout()->activate();
    // Wrapped labels grow taller as the width shrinks, so the height is asked for this width; the
    // size hint serves when the layout gives none.
    const int height =
        std::min(layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height(),
                 area.height());
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width,
                height);
}

void StorageFailureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette p = m_theme.palette();
    Shapes::fillRounded(painter, QRectF(rect()), 12, p.surfaceColor, p.lineColor);
}

} // namespace veska
