// SPDX-License-Identifier: GPL-3.0-or-later
// orlenby-play-practice [PRACTICE-ID] [SECONDS]
//
// Plays a built-in practice through the application's own state and session engine, with the real
// sound output, speech and keyring, for SECONDS (20 by default), finishes it and prints the completion
// record read back from the record store. It uses the person's storage folder and keyring, so run it
// through tools/play-practice.sh, which gives it throw-away ones and a dummy sound device.

#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "session/PlayerModel.h"
#include "session/SynthRenderer.h"
#include "shell/start/RealEnvironment.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTimer>

#include <cstdio>

using namespace veska;

namespace {

int fail(const QString& sentence)
{
    std::fprintf(stderr, "%s\n", sentence.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orlenby"));
    QCoreApplication::setApplicationName(QStringLiteral("Orlenby"));
    const QStringList args = QCoreApplication::arguments();
    const QString id = args.size() > 1 ? args[1] : QStringLiteral("evening-body-scan");
    bool ok = true;
    const int seconds = args.size() > 2 ? args[2].toInt(&ok) : 20;
    if (!ok || seconds < 1 || seconds > 3600) {
        return fail(QStringLiteral("Give the seconds to play as a whole number from 1 to 3600."));
    }

    std::unique_ptr<AppModel> model;
    try {
        model = std::make_unique<AppModel>(realAppEnvironment());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (model->fatal()) {
        return fail(model->message());
    }
    const Practice* practice = findPractice(model->practices(), id);
    if (!practice) {
        return fail(QStringLiteral("There is no practice \"%1\" in the catalog.").arg(id));
    }
    // Voice guidance on, so the steps are heard as well as the background sound.
    model->updatePreferences([](Preferences& p) { p.voice = true; });

    PlayerModel player(*model, realPlayerEnvironment());
    try {
        QCoro::waitFor(player.start(*practice));
    } catch (const std::exception& e) {
        return fail(AppModel::sentenceFor(e));
    }
    std::printf("playing \"%s\" for %d s\n", practice->title.toUtf8().constData(), seconds);
    std::fflush(stdout);

    QTimer::singleShot(seconds * 1000, &app, [&] {
        player.finish(false);
        QCoreApplication::quit();
    });
    app.exec();

    std::printf("synthesiser buffers rendered: %llu\n",
                static_cast<unsigned long long>(player.engine().buffersRendered()));
    if (!model->message().isEmpty()) {
        std::printf("message: %s\n", model->message().toUtf8().constData());
    }
    const RecordList completions = model->recordsOfKind(RecordKind::completion);
    if (completions.empty()) {
        return fail(QStringLiteral("No completion record was written."));
    }
    std::printf("completion: %s\n", Codec::encode(completions.back()).constData());
    return 0;
}
