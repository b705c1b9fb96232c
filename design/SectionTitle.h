#pragma once

#include <QLabel>

namespace veska {

class Theme;

/// The heading of a section: the title as plain text in the theme's display font of size 26, primary
/// colour, with 10 points above it.
class SectionTitle : public QLabel {
    Q_OBJECT

public:
    SectionTitle(Theme& theme, const QString& title, QWidget* parent = nullptr);

private:
    void restyle();

    Theme& m_theme;
};

} // namespace veska
