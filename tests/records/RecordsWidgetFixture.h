#pragma once

// Shared set-up of the records widget tests: a model on a throw-away folder (in-memory secret store,
// fixed clock) and a navigator window to push pages onto, as the main window's detail column does.

#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "design/WidgetFixture.h"
#include "tests/support/WidgetSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <optional>

namespace veska::test {

struct RecordsFixture : ::testing::Test {
    // 13 March 2025, 15:00 UTC: the model's "now".
    WidgetModel model;
    Navigator navigator;

    void SetUp() override
    {
        // The window takes the theme's colours, as the main window does.
        model.theme().styleWindow(&navigator);
    }

    void TearDown() override
    {
        navigator.setRoot(nullptr);
        settle();
    }

    /// Shows `page` as the navigator's root in a window of `size`.
    template <class Page> Page* host(Page* page, QSize size = QSize(900, 700))
    {
        navigator.setRoot(page);
        navigator.resize(size);
        navigator.show();
        settle();
        return page;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    QString save(const QString& kind, const Payload& payload, QString id = {})
    {
        if (id.isEmpty()) {
            id = AppModel::newID();
        }
        model->save(kind, payload, id);
        return id;
    }

    std::optional<LocalRecord> record(const QString& id)
    {
        for (const LocalRecord& r : model->records()) {
            if (r.id == id) {
                return r;
            }
        }
        return std::nullopt;
    }

    QByteArray payloadJson(const QString& id) { return Codec::encode(record(id).value().payload); }

    /// Writes what `widget` shows to build/…/screenshots/`name`.png (never committed) and gives the path.
    static QString screenshot(QWidget& widget, const QString& name) { return test::screenshot(widget, name); }
};

} // namespace veska::test
