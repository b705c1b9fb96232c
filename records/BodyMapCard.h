#pragma once

#include "core/Catalog.h"
#include "design/Card.h"
#include "records/logic/BodyMap.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace veska {

class AppModel;
class Theme;

/// The head-and-shoulders drawing of the body map: the outline in the raised colour and one dot per
/// area (accent at 0.9 when picked, 0.25 otherwise), 220 points high and as wide as it is given. A
/// click on a dot emits `toggled` with the area's id. Hidden from assistive technologies: the card's
/// named area buttons do the same.
class BodySilhouette : public QWidget {
    Q_OBJECT

public:
    explicit BodySilhouette(Theme& theme, QWidget* parent = nullptr);

    void setPicked(const QSet<QString>& picked);
    BodyMap::Geometry geometry() const;

    static constexpr int areaHeight = 220;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void toggled(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Theme& m_theme;
    QSet<QString> m_picked;
};

/// The journal page's body map card, headed "WHERE DO YOU FEEL IT?": the silhouette and a button per
/// area pick where tension is felt; while something is picked the card suggests up to three practices
/// (links emit `practiceRequested`), asks how intense it is (0…10, starting at 5), takes an optional
/// note and saves it all as one journal record through `AppModel::save`. A head area makes the entry a
/// "headache" and shows the urgent-help sentence. A successful save empties the card; a refused one
/// (its sentence becomes the model's message) keeps every pick, the intensity and the note.
class BodyMapCard : public Card {
    Q_OBJECT

public:
    BodyMapCard(AppModel& model, Theme& theme, QWidget* parent = nullptr);

    const QSet<QString>& picked() const { return m_picked; }
    double intensity() const { return m_intensity; }
    QString note() const { return m_note; }

    /// Picks the area, or unpicks it when it is picked; an id that names no area changes nothing.
    void toggle(const QString& id);
    /// Writes the journal record and resets the card. Throws the model's failure, or "Keep your note
    /// under 10,000 UTF-8 bytes." for a longer note, leaving the card as it was.
    void save();

    BodySilhouette* silhouette() const { return m_silhouette; }
    QPushButton* areaButton(const QString& id) const;
    /// The suggestion links shown now, best first.
    const std::vector<QPushButton*>& practiceLinks() const { return m_links; }
    QWidget* details() const { return m_details; }
    QLabel* intensityLine() const { return m_intensityLine; }
    QSlider* intensitySlider() const { return m_slider; }
    QLineEdit* noteField() const { return m_noteField; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* urgentHelpLine() const { return m_urgent; }

Q_SIGNALS:
    /// A suggestion was chosen: whoever hosts the card opens the practice's page.
    void practiceRequested(const veska::Practice& practice);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void rebuildLinks(bool always);
    void restyle();
    void setIntensity(double intensity);

    AppModel& m_model;
    Theme& m_theme;
    QSet<QString> m_picked;
    double m_intensity = 5;
    QString m_note;

    QLabel* m_intro;
    BodySilhouette* m_silhouette;
    std::map<QString, QPushButton*> m_areaButtons;
    QWidget* m_details;
    QLabel* m_suggestionsTitle;
    QWidget* m_linkList;
    std::vector<QPushButton*> m_links;
    QStringList m_linkIds;
    QLabel* m_intensityLine;
    QSlider* m_slider;
    QLineEdit* m_noteField;
    QPushButton* m_save;
    QLabel* m_urgent;
};

} // namespace veska
