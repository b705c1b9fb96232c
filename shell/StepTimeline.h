#pragma once

#include "core/Catalog.h"
#include "shell/logic/DetailLogic.h"

#include <QWidget>

#include <vector>

namespace veska {

class Theme;

/// The numbered steps of a practice, one row each: the number in a 26-point accent disc, the start
/// time as a clock chip ("01:15") and the step's text, wrapped onto as many lines as it needs. A
/// 2-point line in the accent colour (opacity 0.4) joins each disc to the next; the last row has no
/// line and no space under it (the others 18 points).
class StepTimeline : public QWidget {
    Q_OBJECT

public:
    StepTimeline(Theme& theme, const std::vector<Step>& steps, QWidget* parent = nullptr);

    const std::vector<DetailLogic::StepRow>& rows() const { return m_rows; }
    /// The row widgets in order.
    const std::vector<QWidget*>& rowWidgets() const { return m_rowWidgets; }
    /// The clock chip texts in order.
    QStringList clockTexts() const;

private:
    std::vector<DetailLogic::StepRow> m_rows;
    std::vector<QWidget*> m_rowWidgets;
};

} // namespace veska
