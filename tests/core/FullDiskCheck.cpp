// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer on a real full file system: run by full-disk.sh inside a private mount namespace, with
// ORLENBY_FULL_DISK_DIR naming a small tmpfs of its own. The old files must stay byte for byte as they
// were and readable, each refusal must carry its writer's sentence, and nothing may be left behind.
#include "core/AppModel.h"
#include "core/Catalog.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "core/SessionCheckpoint.h"
#include "tests/support/MemorySecretStore.h"

#include "StandinServer.h"
#include "support/Failures.h"
#include "support/TestSupport.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSslCertificate>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/mount.h>
#include <unistd.h>

using namespace veska;
using standin::StandinServer;

namespace {

const std::string email = "ada@example.org";
const QString password = QStringLiteral("correct horse");
const QString mediaId = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString newMediaId = QStringLiteral("fedcba9876543210fedcba9876543210");

using test::sentenceOf;

QCoro::Task<std::optional<QString>> mediaFailure(QCoro::Task<QString> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return AppModel::sentenceFor(e);
    }
    co_return std::nullopt;
}

std::optional<QString> run(QCoro::Task<void> task)
{
    return QCoro::waitFor(sentenceOf(std::move(task)));
}

// Every file under `folder` (symbolic links not followed) with its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = test::readFile(path);
    }
    return files;
}

// Writes into `path` until the file system refuses even one more byte.
bool fill(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        return false;
    }
    const QByteArray block(65536, 'f');
    for (qsizetype size = block.size(); size > 0;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(size));
        if (n < 0 && errno == ENOSPC) {
            size /= 2;
        } else if (n < 0) {
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

class FullDisk : public ::testing::Test {
protected:
    StandinServer server;
    QString disk = qEnvironmentVariable("ORLENBY_FULL_DISK_DIR");
    test::TempDir roomy;
    std::shared_ptr<MemorySecretStore> secretsA = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MemorySecretStore> secretsB = std::make_shared<MemorySecretStore>();

    void SetUp() override
    {
        if (disk.isEmpty()) {
            GTEST_SKIP() << "ORLENBY_FULL_DISK_DIR is not set; full-disk.sh runs this on a tmpfs";
        }
        server.start();
        server.createAccount(email, password.toStdString(), "Ada");
        server.setCatalog(nlohmann::json::parse(builtInCatalogJson().toStdString()));
        server.addMedia(mediaId.toStdString(), std::string(3000, 'm'), "audio/mpeg");
        server.addMedia(newMediaId.toStdString(), std::string(3000, 'n'), "audio/mpeg");
    }

    static QString builtInCatalogJson()
    {
        QFile f(QStringLiteral(":/resources/catalog.json"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    AppEnvironment environment(const QString& root, std::shared_ptr<MemorySecretStore> secrets) const
    {
        AppEnvironment e;
        e.storageRoot = root;
        e.secrets = std::move(secrets);
        e.extraCaCertificates =
            QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem));
        return e;
    }

    void signIn(AppModel& model)
    {
        model.setServer(QString::fromStdString(server.rootUrl()));
        const auto failure =
            run(model.authenticate(QString::fromStdString(email), password, QString(), false));
        ASSERT_FALSE(failure) << failure->toStdString();
    }
};

} // namespace

TEST_F(FullDisk, EveryWriterRefusesWithItsSentenceAndLeavesTheOldFilesReadable)
{
    const QString rootA = disk + QStringLiteral("/A");
    // Profile B keeps its records on a roomy disk, so that its sync gets as far as the last-sync file.
    const QString rootB = disk + QStringLiteral("/B");
    // A bind mount, not a link: the application refuses links inside its storage folder. This runs in
    // a private mount namespace, so the mount is seen by nobody else and goes with the test.
    const QString recordsB = rootB + QStringLiteral("/records");
    ASSERT_TRUE(QDir().mkpath(recordsB));
    ASSERT_TRUE(QDir().mkpath(roomy.file(QStringLiteral("records"))));
    ASSERT_EQ(::mount(QFile::encodeName(roomy.file(QStringLiteral("records"))).constData(),
                      QFile::encodeName(recordsB).constData(), nullptr, MS_BIND, nullptr),
              0)
        << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(recordsB)};

    auto a = std::make_unique<AppModel>(environment(rootA, secretsA));
    auto b = std::make_unique<AppModel>(environment(rootB, secretsB));
    ASSERT_FALSE(a->fatal()) << a->message().toStdString();
    ASSERT_FALSE(b->fatal()) << b->message().toStdString();
    signIn(*a);
    signIn(*b);

    // Every kind of file there is, written once while there is room.
    a->save(RecordKind::favorite, Payload{{PayloadKey::sessionId, JSONValue("s1")}}, QStringLiteral("f1"));
    ASSERT_FALSE(run(a->refreshCatalog()));
    ASSERT_FALSE(QCoro::waitFor(mediaFailure(a->fetchMedia(mediaId))));
    SessionCheckpoint checkpoint;
    checkpoint.scope = a->scope();
    checkpoint.recordId = QStringLiteral("r1");
    checkpoint.practice = builtInCatalog().sessions.front();
    checkpoint.levels = {0, 0, 0, 0, 0, 0};
    writeCheckpoint(rootA, checkpoint);
    b->save(RecordKind::favorite, Payload{{PayloadKey::sessionId, JSONValue("s2")}}, QStringLiteral("f2"));
    ASSERT_FALSE(run(b->sync()));

    // B's records live on the roomy disk and change with its sync; the full disk's own files must not.
    const auto onFullDisk = [&] {
        auto files = snapshot(disk);
        std::erase_if(files, [&](const auto& entry) { return entry.first.startsWith(recordsB + '/'); });
        return files;
    };
    const auto before = onFullDisk();
    ASSERT_TRUE(fill(disk + QStringLiteral("/filler")));

    const QString recordSentence =
        QStringLiteral("The record file could not be written; the previous file is unchanged.");
    EXPECT_EQ(sentenceOf([&] { a->save(RecordKind::favorite, {}, QStringLiteral("f3")); }), recordSentence);
    EXPECT_EQ(sentenceOf([&] { a->store().save(a->scope(), {}); }), recordSentence);
    EXPECT_EQ(sentenceOf([&] { a->savePreferences(); }),
              QStringLiteral("Could not write preferences.json; the previous file is preserved."));
    checkpoint.elapsed = 30;
    EXPECT_EQ(sentenceOf([&] { writeCheckpoint(rootA, checkpoint); }),
              QStringLiteral("Session recovery could not be saved. Check available storage."));
    const QString catalogName = QFileInfo(a->catalogCacheURL()).fileName();
    EXPECT_EQ(run(a->refreshCatalog()),
              QStringLiteral("Could not write %1; the previous file is preserved.").arg(catalogName));
    EXPECT_EQ(
        run(b->sync()),
        QStringLiteral("Could not write lastsync-%1.txt; the previous file is preserved.").arg(b->scope()));

    ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
    EXPECT_EQ(onFullDisk(), before);

    // Everything reads as it did, after a restart too.
    a.reset();
    AppModel again(environment(rootA, secretsA));
    EXPECT_FALSE(again.fatal()) << again.message().toStdString();
    ASSERT_EQ(again.records().size(), 1u);
    EXPECT_EQ(again.records().front().id, QStringLiteral("f1"));
    EXPECT_TRUE(readCheckpoint(rootA, again.scope()));
}
