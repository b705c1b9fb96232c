/*
 * Turns the model's records into a summary, a list of completion links and one card of daily bars
 * per entry type. The constructor builds the fixed frame once and leaves the changing parts empty;
 * refresh() fills them, at the end of construction and again on each recordsChanged. A change of
 * period goes through setDays() and redoes only the bars, by way of refreshTrends(). The type
 * cards and their row containers are matched to the entry types by position, so those lists have
 * to keep the same order.
 */
#include "records/TrendsView.h"

#include "core/AppModel.h"
#include "core/Insights.h"
#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/LazyColumn.h"
#include "design/Navigator.h"
#include "design/ShareButton.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "records/FormRows.h"
#include "records/ObservationView.h"
#include "records/logic/JournalRules.h"
#include "records/logic/Trends.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veska {

namespace {

// The muted colour comes from a palette role rather than a fixed value, so it follows the palette
// of the widget.
QLabel* captionLabel(const QString& text, QWidget* parent)
{
    QLabel* label = FormRows::plainLabel(text, parent);
    label->setFont(Typography::font(TextStyle::Caption, parent));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A link whose face is a column of labels: as large as that column, which a push button alone ignores.
class CompletionLink : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Falls back to the plain button's size until a layout has been installed, as layout() is null
    // before that.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
    }
};

// Takes charge of `page` in either case: the navigator receives it, or it is deleted here because
// it has no parent that would do so.
void pushPage(QWidget* from, QWidget* page)
{
    if (Navigator* navigator = Navigator::of(from)) {
        navigator->push(page);
    } else {
        delete page;
    }
}

} // namespace

TrendsView::TrendsView(AppModel& model, Theme& theme, FileSaver* saver, QWidget* parent)
    : CanvasPage(theme, QStringLiteral("Patterns, at your pace."), QStringLiteral("Patterns"), parent),
      m_model(model), m_theme(theme), m_days(Trends::defaultPeriod)
{
    setObjectName(QStringLiteral("trendsView"));

    // 1. What felt useful, and the report to share.
    auto* useful = new Card(theme, this);
    useful->setObjectName(QStringLiteral("summaryCard"));
    auto* heading = FormRows::plainLabel(QStringLiteral("What felt useful?"), useful);
    heading->setFont(Typography::font(TextStyle::Title2, this, QFont::DemiBold));
    useful->addContent(heading);
    m_summary = FormRows::plainLabel(QString(), useful);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    useful->addContent(m_summary);
    // The report is made when a choice is picked, from the records of that moment.
    m_share = new ShareButton(
        QStringLiteral("Export readable private report"),
        [this] { return Insights::report(m_model.records(), m_model.clock()); }, saver,
        QStringLiteral("Orlenby private report.txt"), useful);
    // A failed export is reported through the model's message; the page has no error display of
    // its own.
    connect(m_share, &ShareButton::failed, this,
            [this](const QString& sentence) { m_model.setMessage(sentence); });
    // A link in the accent colour, underlined while it has the keyboard focus.
    auto restyleShare = [this] {
        // The transparent border keeps 2px free beneath the text, so gaining focus colours the
        // line without moving the text. Both uses of %1 are filled by the single arg() call.
        const QColor accent = m_theme.palette().accentColor;
        m_share->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: none; border-bottom: 2px solid"
                           " transparent; background: transparent; padding: 2px 0;"
                           " font-weight: 600; }"
                           "QToolButton:focus { border-bottom: 2px solid %1; }"
                           "QToolButton::menu-indicator { image: none; width: 0; }")
                .arg(accent.name()));
    };
    restyleShare();
    connect(&theme, &Theme::changed, m_share, restyleShare);
    useful->addContent(m_share);
    addContent(useful);

    // 2. The completed practices, made as they scroll into view.
    m_completions = new LazyColumn(8, this);
    m_completions->setObjectName(QStringLiteral("completionList"));
    addContent(m_completions);
    auto restyleLinks = [this] {
        const Palette p = m_theme.palette();
        // Set on the column, not on the links, so that links made later by scrolling pick it up
        // too. The selector depends on the object name given in completionLink().
        m_completions->setStyleSheet(
            QStringLiteral("QPushButton#completionLink { background: %1; border: 1px solid %2;"
                           " border-radius: 12px; text-align: left; }"
                           "QPushButton#completionLink:focus { border: 2px solid %3; }")
                .arg(p.surfaceColor.name(), p.lineColor.name(), p.accentColor.name()));
    };
    restyleLinks();
    connect(&theme, &Theme::changed, this, restyleLinks);

    // 3. The period.
    m_daysField = new QComboBox;
    m_daysField->setObjectName(QStringLiteral("daysField"));
    for (int days : Trends::periods()) {
        m_daysField->addItem(Trends::periodLabel(days), days);
    }
    // Done before the signal is connected, so choosing the first period does not call setDays()
    // while the page is still half built.
    m_daysField->setCurrentIndex(m_daysField->findData(m_days));
    connect(m_daysField, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The box reports -1 when nothing is selected, which has no period to read.
        if (index >= 0) {
            setDays(m_daysField->itemData(index).toInt());
        }
    });
    addContent(FormRows::labelled(QStringLiteral("Days"), m_daysField, this));

    // 4. One card per entry type.
    for (const QString& type : JournalRules::entryTypes()) {
        auto* card = new Card(theme, this);
        card->setObjectName(type + QStringLiteral("Card"));
        auto* title = FormRows::plainLabel(JournalRules::capitalised(type), card);
        title->setFont(Typography::font(TextStyle::Title2, this, QFont::DemiBold));
        card->addContent(title);
        card->addContent(captionLabel(Trends::direction(type), card));
        auto* rows = new QWidget(card);
        rows->setObjectName(QStringLiteral("pointRows"));
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(8);
        card->addContent(rows);
        // Pushed in step with m_typeRows and in entryTypes() order; refreshTrends() uses the
        // position in m_typeRows to find the type.
        m_typeCards.push_back(card);
        m_typeRows.push_back(rows);
        addContent(card);
    }
    addStretch();

    connect(&model, &AppModel::recordsChanged, this, &TrendsView::refresh);
    // Has to come last, because it writes to the label, the list and the row containers made
    // above.
    refresh();
}

// Serves both the box and outside callers. A repeat of the current period returns at once and
// leaves the bars alone.
void TrendsView::setDays(int days)
{
    if (days == m_days) {
        return;
    }
    m_days = days;
    // Without the blocker, moving the box would send its signal and come back into this method. A
    // period that the box does not hold gives index -1: the box then shows no choice while the
    // bars still use that period.
    const QSignalBlocker quiet(m_daysField);
    m_daysField->setCurrentIndex(m_daysField->findData(days));
    refreshTrends();
}

void TrendsView::refresh()
{
    m_summary->setText(Insights::summary(m_model.records()));
    // Sent before the completions and bars are renewed, so a directly connected slot still sees
    // the previous completions().
    Q_EMIT summaryRefreshed();
    // Replaced and sorted before setRows(), since the rows are built later by index into this
    // member.
    m_completionRecords = m_model.recordsOfKind(RecordKind::completion);
    LocalRecord::sortNewestFirst(m_completionRecords);
    m_completions->setRows(m_completionRecords.size(), [this](std::size_t index, QWidget* parent) {
        return completionLink(index, parent);
    });
    refreshTrends();
}

QWidget* TrendsView::completionLink(std::size_t index, QWidget* parent)
{
    // Copied so that the click opens the record this link was drawn for, even if
    // m_completionRecords has been replaced since.
    const LocalRecord record = m_completionRecords[index];
    const QString title = JSONValue::payloadText(PayloadKey::title, {}, record.payload);
    const QString caption = Trends::completionCaption(record);
    auto* link = new CompletionLink(parent);
    link->setObjectName(QStringLiteral("completionLink"));
    link->setProperty("recordId", record.id);
    // The button has no text of its own, so a screen reader needs this name. A title "Rest" and a
    // caption "Monday" give "Rest, Monday"; without a title the caption stands alone.
    link->setAccessibleName(title.isEmpty() ? caption : title + QStringLiteral(", ") + caption);
    link->setCursor(Qt::PointingHandCursor);
    link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(link);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(2);
    auto* titleLabel = FormRows::plainLabel(title, link);
    titleLabel->setFont(Typography::font(TextStyle::Headline, parent));
    auto* captionText = captionLabel(caption, link);
    for (QLabel* label : {titleLabel, captionText}) {
        // Lets the mouse reach the button beneath, so the whole face acts as one link.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }
    // The editor is made at the click and without a parent; pushPage() settles who owns it.
    connect(link, &QPushButton::clicked, this,
            [this, record] { pushPage(this, new ObservationView(m_model, m_theme, record)); });
    return link;
}

void TrendsView::refreshTrends()
{
    const std::vector<LocalRecord>& records = m_model.records();
    // Read once, so that all the cards measure the period back from the same moment even if
    // midnight passes meanwhile.
    const QDateTime now = m_model.clock()();
    for (std::size_t i = 0; i < m_typeRows.size(); ++i) {
        QWidget* rows = m_typeRows[i];
        // Direct children are enough, as the label and bar inside a row are deleted with it.
        // Hiding comes first because deleteLater() waits for the event loop, and a hidden widget
        // takes no room in the layout until then.
        for (QWidget* old : rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            old->hide();
            old->deleteLater();
        }
        // The cast holds because the constructor gives every one of these containers a
        // QVBoxLayout.
        auto* column = static_cast<QVBoxLayout*>(rows->layout());
        const std::vector<Trends::Point> points =
            Trends::trend(records, JournalRules::entryTypes().at(qsizetype(i)), m_days, now);
        if (points.empty()) {
            auto* none = FormRows::plainLabel(QStringLiteral("No entries in this period."), rows);
            none->setObjectName(QStringLiteral("noEntriesLabel"));
            column->addWidget(none);
            continue;
        }
        for (const Trends::Point& point : points) {
            auto* row = new QWidget(rows);
            row->setObjectName(QStringLiteral("pointRow"));
            auto* rowColumn = new QVBoxLayout(row);
            rowColumn->setContentsMargins(0, 0, 0, 0);
            rowColumn->setSpacing(4);
            // Made without a parent; addLayout() below hands it to the row's own column.
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            auto* day =
                FormRows::plainLabel(QLocale().toString(point.date.date(), QLocale::ShortFormat), row);
            day->setWordWrap(false);
            auto* value = FormRows::plainLabel(Trends::pointText(point), row);
            value->setObjectName(QStringLiteral("pointValue"));
            value->setWordWrap(false);
            line->addWidget(day);
            line->addStretch(1);
            line->addWidget(value);
            rowColumn->addLayout(line);
            auto* bar = new QProgressBar(row);
            bar->setObjectName(QStringLiteral("pointBar"));
            bar->setRange(0, 1000);
            // The bar counts in hundredths of a rating point: 7.25 becomes 725. Values outside 0
            // to 10 are held to the ends, so 12 fills the bar at 1000.
            bar->setValue(int(std::lround(std::clamp(point.value, 0.0, 10.0) * 100)));
            bar->setTextVisible(false);
            bar->setMaximumHeight(6);
            // The bar's text is switched off, so this name is what tells a screen reader its
            // value.
            bar->setAccessibleName(Trends::pointAccessibleName(point));
            rowColumn->addWidget(bar);
            column->addWidget(row);
        }
    }
}

} // namespace veska
