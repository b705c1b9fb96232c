#include "core/PersonalImage.h"
#include "core/AppModel.h"
#include "core/VeskaError.h"
#include "platform/QtImagePreparer.h"
#include "support/TestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/MemorySecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <unistd.h>

namespace veska::test {
namespace {

// A model on a throw-away storage folder, and the desktop preparer with a chooser that answers a path.
struct PersonalImageImport : ::testing::Test {
    TempDir dir;
    std::unique_ptr<AppModel> model;
    QString picked;
    QtImagePreparer preparer{[this] { return picked; }};

    void SetUp() override
    {
        AppEnvironment environment;
        environment.storageRoot = dir.path() + QStringLiteral("/Veska");
        environment.secrets = std::make_shared<MemorySecretStore>();
        model = std::make_unique<AppModel>(environment);
    }

    QString fixture(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    /// Imports `bytes`; the sentence of a refusal, or none.
    std::optional<QString> import(const QByteArray& bytes, const QString& name = QStringLiteral("pick.jpg"))
    {
        try {
            PersonalImage::import(*model, preparer, fixture(name, bytes));
        } catch (const std::exception& error) {
            return QString::fromStdString(error.what());
        }
        return std::nullopt;
    }

    QByteArray stored() const
    {
        QFile file(PersonalImage::path(*model));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QImage storedImage() const { return QImage::fromData(stored(), "JPEG"); }
};

TEST_F(PersonalImageImport, TheFileLivesInTheStorageFolderUnderTheProfileScope)
{
    EXPECT_EQ(PersonalImage::path(*model),
              model->root() + QStringLiteral("/personal-scene-") + model->scope() + QStringLiteral(".jpg"));
    EXPECT_EQ(import(encoded(pattern(40, 30), "JPEG")), std::nullopt);
    EXPECT_EQ(QFile::permissions(PersonalImage::path(*model)) & 0x0077, QFileDevice::Permissions());
}

TEST_F(PersonalImageImport, AcceptsExactlyFourMebibytesAndRefusesOneByteMore)
{
    const QByteArray small = encoded(pattern(64, 48), "JPEG");
    const QByteArray exact = paddedTo(small, PersonalImage::maxBytes);
    ASSERT_EQ(exact.size(), PersonalImage::maxBytes);
    EXPECT_EQ(import(exact), std::nullopt);
    const QByteArray kept = stored();
    EXPECT_FALSE(kept.isEmpty());

    const QByteArray over = paddedTo(small, PersonalImage::maxBytes + 1);
    EXPECT_EQ(import(over), PersonalImage::tooLarge);
    EXPECT_EQ(stored(), kept);
}

TEST_F(PersonalImageImport, StoresAReducedUprightJpegWithItsProportions)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize stored;
    } cases[] = {
        {"3000 × 2000 JPEG", encoded(pattern(3000, 2000), "JPEG"), {1600, 1067}},
        {"orientation 6", withOrientation(encoded(pattern(3000, 2000), "JPEG"), 6), {1067, 1600}},
        {"PNG", encoded(pattern(1200, 800), "PNG"), {1200, 800}},
        {"small JPEG never enlarged", encoded(pattern(300, 200), "JPEG"), {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(import(c.bytes), std::nullopt);
        const QByteArray bytes = stored();
        ASSERT_GE(bytes.size(), 2);
        EXPECT_EQ(quint8(bytes[0]), 0xff);
        EXPECT_EQ(quint8(bytes[1]), 0xd8);
        EXPECT_EQ(storedImage().size(), c.stored);
    }
    // Turned upright: the red quarter, top-left before the turn, ends top-right.
    ASSERT_EQ(import(withOrientation(encoded(pattern(3000, 2000), "JPEG"), 6)), std::nullopt);
    const QImage upright = storedImage();
    EXPECT_GT(qRed(upright.pixel(upright.width() - 50, 50)), 200);
    EXPECT_LT(qRed(upright.pixel(50, 50)), 60);
}

TEST_F(PersonalImageImport, BadPicturesGiveTheSentenceAndKeepTheEarlierOne)
{
    ASSERT_EQ(import(encoded(pattern(200, 100), "JPEG")), std::nullopt);
    const QByteArray kept = stored();
    const QByteArray jpeg = encoded(pattern(800, 600), "JPEG");
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not an image", QByteArray("just some words, not a picture")},
        {"truncated JPEG", jpeg.left(jpeg.size() / 2)},
        {"PNG header declaring 30000 × 30000", pngHeaderOnly(30000, 30000)},
        {"GIF", QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(import(c.bytes), PersonalImage::tooLarge);
        EXPECT_EQ(stored(), kept);
    }
}

TEST_F(PersonalImageImport, AFileGoneOrAReadOnlyFolderGivesASentenceAndKeepsThePicture)
{
    ASSERT_EQ(import(encoded(pattern(200, 100), "JPEG")), std::nullopt);
    const QByteArray kept = stored();
    EXPECT_THROW(PersonalImage::import(*model, preparer, dir.file(QStringLiteral("gone.jpg"))), VeskaError);
    EXPECT_EQ(stored(), kept);

    // A storage folder that refuses the write (read-only for an ordinary user; for any user a folder in
    // the picture's place cannot be replaced).
    const QString folder = model->root();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_EQ(import(encoded(pattern(300, 100), "JPEG")), PersonalImage::cannotSave);
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(stored(), kept);

    QFile::remove(PersonalImage::path(*model));
    ASSERT_TRUE(QDir().mkpath(PersonalImage::path(*model) + QStringLiteral("/inside")));
    EXPECT_EQ(import(encoded(pattern(300, 100), "JPEG")), PersonalImage::cannotSave);
    EXPECT_TRUE(QFileInfo(PersonalImage::path(*model)).isDir());
}

TEST_F(PersonalImageImport, LoadingIsSilentAndRemovingWithoutAFileIsFine)
{
    EXPECT_TRUE(PersonalImage::load(*model).isEmpty());
    EXPECT_NO_THROW(PersonalImage::remove(*model));
    ASSERT_EQ(import(encoded(pattern(200, 100), "JPEG")), std::nullopt);
    EXPECT_EQ(PersonalImage::load(*model), stored());
    PersonalImage::remove(*model);
    EXPECT_FALSE(QFile::exists(PersonalImage::path(*model)));
}

TEST(ImageReduction, KeepsTheLongerSideWithinSixteenHundred)
{
    EXPECT_EQ(QtImagePreparer::reducedSize({3000, 2000}), QSize(1600, 1067));
    EXPECT_EQ(QtImagePreparer::reducedSize({2000, 3000}), QSize(1067, 1600));
    EXPECT_EQ(QtImagePreparer::reducedSize({1600, 10}), QSize(1600, 10));
    EXPECT_EQ(QtImagePreparer::reducedSize({64000, 1}), QSize(1600, 1));
}

} // namespace
} // namespace veska::test
