/*
 * Checks that the app's storage does not follow symbolic links, and that folder modes lose only
 * the access of group and others. The link tests share a fixture with a storage folder and a
 * second folder outside it. A link is planted first, then a model is started or a storage function
 * called, and last the outside folder is compared with its first state. Order matters, because a
 * start examines the storage folder as it finds it. The remaining tests cover plain reads and
 * writes, the wording of the refusal and the modes.
 */
#include "core/StorageFiles.h"
#include "core/AppModel.h"
#include "core/FileWriter.h"
#include "core/MediaCache.h"
#include "core/SessionCheckpoint.h"
#include "tests/support/MemorySecretStore.h"

#include "support/Failures.h"
#include "support/TestSupport.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace veska;

namespace {

// Ends in a space because the reason for the failure is appended to it directly.
const QString startUpFailure =
    QStringLiteral("Local files could not be loaded. Existing files are preserved. ");
const QString mediaId = QStringLiteral("0123456789abcdef0123456789abcdef");

// Uses lstat, so a link at the path would be reported itself, not its target. The mask drops the
// file type and keeps the permission bits, including the set-id and sticky ones.
mode_t modeOf(const QString& path)
{
    struct stat info = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// Gives the sentence a user would see if the fetch fails, or nothing if it succeeds. The id is
// taken by value because a coroutine can outlive the caller's temporary; the model is a reference
// and must live until the task is done.
QCoro::Task<std::optional<QString>> mediaFailure(AppModel& model, QString id)
{
    try {
        co_await model.fetchMedia(id);
    } catch (const std::exception& e) {
        co_return AppModel::sentenceFor(e);
    }
    co_return std::nullopt;
}

// A storage folder that already exists (so a start writes nothing of its own), and a folder outside it
// that planted links point into: whatever happens, the outside must stay exactly as it was.
struct StorageLinks : ::testing::Test {
    test::TempDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();

    QString root() const { return dir.path() + QStringLiteral("/Veska"); }
    QString outside() const { return dir.path() + QStringLiteral("/outside"); }
    QString guestScope() const { return AppModel::sha256Hex(QStringLiteral("\nguest")); }
    QString mediaFolder() const
    {
        return root() + QStringLiteral("/media/") + AppModel::sha256Hex(QString());
    }

    // Modes are set with chmod because those given at creation depend on the umask. Group and
    // others keep some access here, so tightening a mode through a link would be visible: 0755
    // would turn into 0700.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/records")));
        ASSERT_TRUE(QDir().mkpath(outside()));
        ASSERT_EQ(::chmod(QFile::encodeName(outside()).constData(), 0755), 0);
        test::writeFile(outside() + QStringLiteral("/target"), "[]");
        ASSERT_EQ(::chmod(QFile::encodeName(outside() + QStringLiteral("/target")).constData(), 0644), 0);
    }

    // `at` is relative to the storage folder and starts with a slash. The target need not exist,
    // which the dangling case relies on.
    void link(const QString& target, const QString& at) { ASSERT_TRUE(QFile::link(target, root() + at)); }

    std::unique_ptr<AppModel> start()
    {
        AppEnvironment e;
        e.storageRoot = root();
        e.secrets = secrets;
        return std::make_unique<AppModel>(e);
    }

    // Compares modes, content and names. Hidden entries are listed too, so a file newly created
    // through a link would be noticed even if its name began with a dot.
    void expectOutsideUntouched()
    {
        EXPECT_EQ(modeOf(outside()), mode_t(0755));
        EXPECT_EQ(modeOf(outside() + QStringLiteral("/target")), mode_t(0644));
        EXPECT_EQ(test::readFile(outside() + QStringLiteral("/target")), QByteArray("[]"));
        EXPECT_EQ(QDir(outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("target")});
    }
};

} // namespace

TEST_F(StorageLinks, AStartRefusesALinkWhereAStoredFileOrTheRecordsFolderShouldBe)
{
    struct Case {
        const char* name;
        std::function<void(StorageLinks&)> plant;
        QString linkAt; // as the sentence names it
    };
    const std::vector<Case> cases = {
        {"a record file linked to a file outside",
         [](StorageLinks& t) {
             t.link(t.outside() + QStringLiteral("/target"),
                    QStringLiteral("/records/") + t.guestScope() + QStringLiteral(".json"));
         },
         QStringLiteral("records/") + AppModel::sha256Hex(QStringLiteral("\nguest")) +
             QStringLiteral(".json")},
        {"the records folder linked to a folder outside",
         [](StorageLinks& t) {
             // The name must be free before a link can take it, and rmdir works because the folder
             // is still empty.
             ASSERT_TRUE(QDir(t.root()).rmdir(QStringLiteral("records")));
             t.link(t.outside(), QStringLiteral("/records"));
         },
         QStringLiteral("records")},
        {"the preferences linked to a file outside",
         [](StorageLinks& t) {
             t.link(t.outside() + QStringLiteral("/target"), QStringLiteral("/preferences.json"));
         },
         QStringLiteral("preferences.json")},
        {"the preferences a dangling link into the folder outside",
         [](StorageLinks& t) {
             // A check that follows links would report no file here, and an ordinary write would
             // then create the target in the outside folder.
             t.link(t.outside() + QStringLiteral("/made-later"), QStringLiteral("/preferences.json"));
         },
         QStringLiteral("preferences.json")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // Clears the links of the previous case so that each start meets just one. Links are
        // deleted as links, and SetUp then builds both folders again.
        QDir(dir.path()).removeRecursively();
        SetUp();
        c.plant(*this);

        auto model = start();
        EXPECT_TRUE(model->fatal());
        // The sentence names the link relative to the storage folder, without a leading slash.
        EXPECT_EQ(model->message(), startUpFailure + StorageFiles::linkRefusal(c.linkAt));
        expectOutsideUntouched();
    }
}

TEST_F(StorageLinks, ALinkInTheMediaCacheIsNeverHandedOnOrRemovedThrough)
{
    ASSERT_TRUE(QDir().mkpath(mediaFolder()));
    link(outside() + QStringLiteral("/target"),
         QStringLiteral("/media/") + AppModel::sha256Hex(QString()) + QLatin1Char('/') + mediaId);
    auto model = start();
    // A link this deep does not stop a start; it is refused when the media file is used.
    ASSERT_FALSE(model->fatal()) << model->message().toStdString();

    const QString relative =
        QStringLiteral("media/") + AppModel::sha256Hex(QString()) + QLatin1Char('/') + mediaId;
    EXPECT_EQ(QCoro::waitFor(mediaFailure(*model, mediaId)), StorageFiles::linkRefusal(relative));
    // These two queries answer as if nothing were cached, without an error. Following the link
    // would have counted the target's 2 bytes.
    EXPECT_FALSE(MediaCache::isCached(*model, mediaId));
    EXPECT_EQ(MediaCache::cachedBytes(*model, {mediaId}), 0);
    EXPECT_EQ(test::sentenceOf([&] { MediaCache::removeAll(*model, {mediaId}); }),
              StorageFiles::linkRefusal(relative));
    expectOutsideUntouched();
}

TEST_F(StorageLinks, ALinkedMediaFolderIsNotRemovedThroughOrFilled)
{
    // The folder of one server's media points outside, where a file has a media id's name.
    ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/media")));
    // Gives the outside file the name a removal would look for, so that following the link would
    // really delete something. It also rules out expectOutsideUntouched, which expects the old
    // name; the last two checks take its place.
    ASSERT_TRUE(QFile::rename(outside() + QStringLiteral("/target"), outside() + QLatin1Char('/') + mediaId));
    link(outside(), QStringLiteral("/media/") + AppModel::sha256Hex(QString()));
    auto model = start();
    ASSERT_FALSE(model->fatal()) << model->message().toStdString();

    // Names the folder and not the media file, because the link is the folder itself.
    const QString relative = QStringLiteral("media/") + AppModel::sha256Hex(QString());
    EXPECT_EQ(test::sentenceOf([&] { MediaCache::removeAll(*model, {mediaId}); }),
              StorageFiles::linkRefusal(relative));
    EXPECT_EQ(QCoro::waitFor(mediaFailure(*model, mediaId)), StorageFiles::linkRefusal(relative));
    EXPECT_EQ(test::readFile(outside() + QLatin1Char('/') + mediaId), QByteArray("[]"));
    EXPECT_EQ(QDir(outside()).entryList(QDir::Files), QStringList{mediaId});
}

TEST_F(StorageLinks, ALinkedCheckpointIsNeitherWrittenReadNorRemoved)
{
    test::writeFile(outside() + QStringLiteral("/target"), "[]");
    const QString name = QStringLiteral("active-") + guestScope() + QStringLiteral(".json");
    link(outside() + QStringLiteral("/target"), QLatin1Char('/') + name);

    SessionCheckpoint checkpoint;
    checkpoint.scope = guestScope();
    checkpoint.recordId = QStringLiteral("r1");
    checkpoint.levels = {0, 0, 0, 0, 0, 0};
    // The refusal of the link reaches the caller here in place of the usual sentence about
    // storage.
    EXPECT_EQ(test::sentenceOf([&] { writeCheckpoint(root(), checkpoint); }),
              StorageFiles::linkRefusal(name));
    // Reading and removing stay quiet where writing throws: a linked checkpoint reads as none, and
    // removal leaves the link where it is.
    EXPECT_FALSE(readCheckpoint(root(), guestScope()));
    removeCheckpoint(root(), guestScope());
    EXPECT_TRUE(QFileInfo(root() + QLatin1Char('/') + name).isSymLink());
    expectOutsideUntouched();
}

TEST(StorageFiles, ReadsAndWritesPlainFilesAndSaysWhenThereIsNone)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("sub/file.json"));
    // The folder "sub" does not exist yet either; that counts as no file and is not an error.
    EXPECT_FALSE(StorageFiles::read(dir.path(), file, QStringLiteral("unreadable")));
    EXPECT_FALSE(StorageFiles::exists(dir.path(), file));
    ASSERT_TRUE(StorageFiles::makeFolder(dir.path(), dir.file(QStringLiteral("sub"))));
    StorageFiles::write(dir.path(), file, "{}", QStringLiteral("unwritable"));
    EXPECT_EQ(StorageFiles::read(dir.path(), file, QStringLiteral("unreadable")), QByteArray("{}"));
    StorageFiles::remove(dir.path(), file, QStringLiteral("stays"));
    EXPECT_FALSE(QFileInfo::exists(file));
    // A path that leaves the folder is refused as a link would be, never followed.
    EXPECT_TRUE(test::sentenceOf([&] {
        StorageFiles::write(dir.path(), dir.file(QStringLiteral("../x")), "{}", QStringLiteral("unwritable"));
    }));
}

TEST(StorageFiles, TheSentenceNamesAProfileFileByTheStartOfItsScope)
{
    const QString scope = AppModel::sha256Hex(QStringLiteral("\nguest"));
    // Of the 64 digits in the scope only the first 12 appear, followed by an ellipsis, while the
    // folder and the ending stay readable.
    EXPECT_EQ(
        StorageFiles::linkRefusal(QStringLiteral("records/") + scope + QStringLiteral(".json")),
        QStringLiteral("The storage folder holds a symbolic link at \"records/") + scope.left(12) +
            QStringLiteral("\u2026.json\". Links there are not followed, so nothing was read or changed."));
}

TEST(StorageFolderModes, OnlyTheGroupAndOthersLoseTheirAccess)
{
    struct Case {
        mode_t before;
        mode_t after;
    };
    // The result is the old mode with the last two digits cleared: 0750 becomes 0700 and 0555
    // becomes 0500. The owner's missing write permission is not given back.
    const Case cases[] = {{0755, 0700}, {0750, 0700}, {0700, 0700}, {0555, 0500}, {0500, 0500}, {0777, 0700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.before);
        test::TempDir dir;
        const QString folder = dir.file(QStringLiteral("Veska"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.before), 0);
        // Success is also expected when there is nothing to change, as with 0700 and 0500.
        EXPECT_TRUE(FileWriter::keepFolderPrivate(folder));
        EXPECT_EQ(modeOf(folder), c.after);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

TEST(StorageFolderModes, AStartKeepsAReadOnlyStorageFolderReadOnly)
{
    test::TempDir dir;
    const QString root = dir.file(QStringLiteral("Veska"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/records")));
    // The modes can be set only after mkpath, which needs write permission to create the folders.
    ASSERT_EQ(::chmod(QFile::encodeName(root + QStringLiteral("/records")).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0555), 0);

    AppEnvironment e;
    e.storageRoot = root;
    e.secrets = std::make_shared<MemorySecretStore>();
    {
        // The inner block ends the model before the modes are opened again below. At 0500 even the
        // owner could not delete what a folder holds, so the tree could not be cleaned up.
        AppModel model(e);
        EXPECT_EQ(modeOf(root), mode_t(0500));
        EXPECT_EQ(modeOf(root + QStringLiteral("/records")), mode_t(0500));
        if (::geteuid() != 0) {
            // The owner's choice holds: the write is refused with its usual sentence (root may write
            // anywhere, so this part is only seen as another user).
            EXPECT_EQ(test::sentenceOf([&] { model.savePreferences(); }),
                      QStringLiteral("Could not write preferences.json; the previous file is preserved."));
        }
    }
    ::chmod(QFile::encodeName(root + QStringLiteral("/records")).constData(), 0700);
    ::chmod(QFile::encodeName(root).constData(), 0700);
}
