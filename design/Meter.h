#pragma once

#include <QWidget>

namespace veska {

class Theme;

/// A ten-bar gauge of a 0-10 rating: bars 5 points wide, 8 to 17 high, 2 apart, bottom-aligned; bar i
/// in the accent colour when i < value, else the secondary colour at opacity 0.3. Any whole number is
/// taken. Announced as "<value> out of 10".
class Meter : public QWidget {
    Q_OBJECT

public:
    Meter(Theme& theme, int value, QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return m_value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    int m_value;
};

} // namespace veska
