#include "shell/MessageAlert.h"

#include "core/AppModel.h"
#include "shell/logic/AlertLogic.h"

#include <QMessageBox>
#include <QWidget>

namespace veska {

MessageAlert::MessageAlert(AppModel& model, QWidget* owner) : QObject(owner), m_model(model), m_owner(owner)
{
    connect(&model, &AppModel::messageChanged, this, &MessageAlert::refresh);
}

MessageAlert::~MessageAlert()
{
    // The alert lives on the window; it belongs to its owner and goes with it.
    delete m_box.data();
}

void MessageAlert::refresh()
{
    const QString message = m_model.message();
    switch (AlertLogic::step(message, m_box != nullptr)) {
    case AlertLogic::Step::Nothing:
        return;
    case AlertLogic::Step::Close: {
        QMessageBox* box = m_box;
        m_box = nullptr;
        box->close();
        box->deleteLater();
        return;
    }
    case AlertLogic::Step::Update:
        m_box->setText(message);
        return;
    case AlertLogic::Step::Open:
        open(message);
        return;
    }
}

void MessageAlert::open(const QString& message)
{
    auto* box = new QMessageBox(m_owner->window());
    box->setObjectName(QStringLiteral("messageAlert"));
    box->setWindowTitle(QStringLiteral("Orlenby"));
    box->setIcon(QMessageBox::NoIcon);
    // Sentences may quote a server's own words: never rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setStandardButtons(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    m_box = box;
    // OK, Escape and closing the window all end here, and each empties the message.
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (m_box == box) {
            m_box = nullptr;
            box->deleteLater();
        }
        m_model.setMessage(QString());
    });
    box->open();
    keepFinishInReach(box);
}

void MessageAlert::keepFinishInReach(QMessageBox* box) const
{
    // During a session the alert never sits over "Finish", so the practice can always be ended.
    QWidget* window = m_owner->window();
    const auto* finish = window->findChild<QWidget*>(QStringLiteral("finishButton"));
    if (!finish || !finish->isVisible()) {
        return;
    }
    const QRect shown = finish->visibleRegion().boundingRect();
    if (shown.isEmpty()) {
        return;
    }
    const QRect keepClear(finish->mapToGlobal(shown.topLeft()), shown.size());
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    box->move(AlertLogic::clearOf(box->frameGeometry(), keepClear, area));
}

} // namespace veska
