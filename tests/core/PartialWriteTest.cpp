/*
 * Runs four ways of writing a file through the same failure: the write breaks off after a given
 * number of bytes, and afterwards the file must hold its old bytes, the folder its old listing,
 * and the caller must have got the expected sentence. Each writer is a row of two functions and
 * that sentence; one loop prepares a row in a folder of its own, then calls its change at four
 * offsets. The rows share the store and model variables by reference, so prepare has to run before
 * change.
 */
#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "core/SessionCheckpoint.h"
#include "tests/support/MemorySecretStore.h"

#include "support/FailingWriter.h"
#include "support/Failures.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>

using namespace veska;

namespace {

const QString scope = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// The display text is the one part that varies: 3 characters in "box" against 33 in the later text
// make the second file longer than the first.
SessionCheckpoint checkpointOf(const QString& display)
{
    SessionCheckpoint c;
    c.scope = scope;
    c.recordId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    c.practice.id = QStringLiteral("calm-breath");
    c.practice.title = QStringLiteral("Calm breath");
    c.practice.duration = 300;
    c.elapsed = 12;
    c.levels = {0.35, 0, 0, 0, 0, 0};
    c.master = 0.6;
    c.voiceVolume = 1;
    c.fade = 10;
    c.cycle = 10;
    c.display = display;
    return c;
}

// One writer under test: `prepare` writes its file into a folder of its own and gives its path;
// `change` writes a longer new content there, failing `failAt` bytes into it.
struct Writer {
    const char* name;
    std::function<QString(const QString& folder)> prepare;
    std::function<void(const QString& folder, qint64 failAt)> change;
    QString sentence;
};

} // namespace

TEST(PartialWrite, AWriteThatFailsAtByteNKeepsTheOldFileAndSaysSo)
{
    const test::TempDir dir;
    MemorySecretStore secrets;
    // Declared after the folder and the secrets, so that store and model are destroyed before
    // them.
    std::unique_ptr<RecordStore> store;
    std::unique_ptr<AppModel> model;
    // Each call adds a record under a new id, so the list grows and the file with it; a limit
    // below the old size then falls inside the new write.
    const auto favorite = [&] {
        store->upsert(scope, RecordKind::favorite, {{PayloadKey::sessionId, JSONValue("calm-breath")}},
                      AppModel::newID(), false);
    };
    const auto openStore = [&](const QString& folder) {
        store = std::make_unique<RecordStore>(folder, secrets);
        favorite();
        return store->fileURL(scope);
    };
    const QString recordsFailure =
        QStringLiteral("The record file could not be written; the previous file is unchanged.");

    const Writer writers[] = {
        {"the record store, through its content writer", openStore,
         [&](const QString&, qint64 failAt) {
             store->setContentWriter(test::failAfterBytes(failAt));
             favorite();
             store->setContentWriter({});
         },
         recordsFailure},
        {"the record store, on a disk that fills up", openStore,
         [&](const QString&, qint64 failAt) {
             const test::FileSizeLimit limit(failAt);
             favorite();
         },
         recordsFailure},
        {"the session checkpoint",
         [&](const QString& folder) {
             writeCheckpoint(folder, checkpointOf(QStringLiteral("box")));
             return folder + QLatin1Char('/') + checkpointFileName(scope);
         },
         [&](const QString& folder, qint64 failAt) {
             const SessionCheckpoint longer =
                 checkpointOf(QStringLiteral("a much longer display than before"));
             const test::FileSizeLimit limit(failAt);
             writeCheckpoint(folder, longer);
         },
         QStringLiteral("Session recovery could not be saved. Check available storage.")},
        {"the preferences",
         [&](const QString& folder) {
             AppEnvironment environment;
             environment.storageRoot = folder;
             environment.secrets = std::make_shared<MemorySecretStore>();
             model = std::make_unique<AppModel>(environment);
             model->savePreferences();
             return folder + QStringLiteral("/preferences.json");
         },
         [&](const QString&, qint64 failAt) {
             // The longer server text is set before the limit starts; the write that has to fail
             // is the one savePreferences makes.
             model->updatePreferences([](Preferences& p) {
                 p.server = QStringLiteral("https://a-much-longer-server.example.org");
             });
             const test::FileSizeLimit limit(failAt);
             model->savePreferences();
         },
         QStringLiteral("Could not write preferences.json; the previous file is preserved.")},
    };

    int n = 0;
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        const QString folder = dir.file(QString::number(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = writer.prepare(folder);
        const QByteArray old = test::readFile(path);
        // An empty old file would make the last offset, size - 1, negative.
        ASSERT_FALSE(old.isEmpty());
        // Hidden entries count too, since a leftover temporary file may have a name that starts
        // with a dot.
        const QStringList files = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
        // For an old file of 200 bytes the write stops after 0, 1, 100 and 199 bytes; the new
        // content is longer, so each stop lies before its end.
        for (const qint64 failAt : {qint64(0), qint64(1), old.size() / 2, old.size() - 1}) {
            SCOPED_TRACE(failAt);
            EXPECT_EQ(test::sentenceOf([&] { writer.change(folder, failAt); }), writer.sentence);
            EXPECT_EQ(test::readFile(path), old);
            EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), files)
                << "no temporary file stays";
        }
    }
}
