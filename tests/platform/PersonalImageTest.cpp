/*
 * Imports pictures through PersonalImage and QtImagePreparer into a temporary storage folder and
 * checks what ends up on disk. Most tests follow one pattern: write fixture bytes to a file,
 * import it, then compare the returned sentence and the stored bytes with what was there before. A
 * refused import must leave the earlier picture byte for byte as it was, which is why `kept` is
 * read before the failing attempts. The last test checks the size arithmetic alone, without files.
 */
#include "core/PersonalImage.h"
#include "core/AppModel.h"
#include "core/VeskaError.h"
#include "platform/QtImagePreparer.h"
#include "support/TestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/MemorySecretStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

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

    // The QFile closes when the function returns, so the bytes are flushed before anyone opens the
    // returned path. An existing file of that name is overwritten.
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
            // The default name ends in .jpg whatever the bytes are, so the PNG case also arrives
            // under a JPEG name and has to be recognised by its content.
            PersonalImage::import(*model, preparer, fixture(name, bytes));
        } catch (const std::exception& error) {
            return QString::fromStdString(error.what());
        }
        return std::nullopt;
    }

    // A missing file and an empty one both give an empty array, so tests that compare against it
    // first make sure an import succeeded.
    QByteArray stored() const
    {
        QFile file(PersonalImage::path(*model));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Naming the format means that stored bytes of another kind give a null image instead of being
    // detected and decoded.
    QImage storedImage() const { return QImage::fromData(stored(), "JPEG"); }
};

TEST_F(PersonalImageImport, TheFileLivesInTheStorageFolderUnderTheProfileScope)
{
    EXPECT_EQ(PersonalImage::path(*model),
              model->root() + QStringLiteral("/personal-scene-") + model->scope() + QStringLiteral(".jpg"));
    EXPECT_EQ(import(encoded(pattern(40, 30), "JPEG")), std::nullopt);
    // In Qt's permission flags the mask 0x0077 covers the group and other bits; the result must be
    // empty, so only the owner has access to the picture.
    EXPECT_EQ(QFile::permissions(PersonalImage::path(*model)) & 0x0077, QFileDevice::Permissions());
}

TEST_F(PersonalImageImport, AcceptsExactlyFourMebibytesAndRefusesOneByteMore)
{
    const QByteArray small = encoded(pattern(64, 48), "JPEG");
    // Padding reaches the exact limit without changing the picture, so the file size alone
    // decides: maxBytes passes and maxBytes + 1 is refused.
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
    // The longer side is brought to 1600: 2000 × 1600 / 3000 is 1066.67, rounded to 1067.
    // Orientation 6 is a quarter turn, so the sides swap to 1067 × 1600; the smaller pictures keep
    // their size.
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
        // Guards the two index reads below. The bytes ff d8 open a JPEG, which shows that the PNG
        // case was encoded anew and not copied.
        ASSERT_GE(bytes.size(), 2);
        EXPECT_EQ(quint8(bytes[0]), 0xff);
        EXPECT_EQ(quint8(bytes[1]), 0xd8);
        EXPECT_EQ(storedImage().size(), c.stored);
    }
    // Turned upright: the red quarter, top-left before the turn, ends top-right.
    ASSERT_EQ(import(withOrientation(encoded(pattern(3000, 2000), "JPEG"), 6)), std::nullopt);
    const QImage upright = storedImage();
    // Sampled 50 pixels in from the corners and compared with loose bounds, because JPEG coding
    // does not keep exact colours.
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
        // tooLarge is the one sentence for a picture that can't be used, even for an empty file,
        // so callers can't tell the reasons apart by it.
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
    // Root is not held back by permission bits, so the refusal can be expected only for an
    // ordinary user.
    if (::geteuid() != 0) {
        EXPECT_EQ(import(encoded(pattern(300, 100), "JPEG")), QStringLiteral("Permission denied."));
    }
    // Write access has to return before the steps below, which create and replace things in this
    // folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(stored(), kept);

    // A disk that fills up: the file system's own sentence, not the encoder's.
    {
        // The source is written before the limit begins, so that only the import meets it; the
        // surrounding block ends the limit before later steps write again.
        const QString full = fixture(QStringLiteral("full.jpg"), encoded(pattern(300, 100), "JPEG"));
        FileSizeLimit limit(200);
        ASSERT_TRUE(limit.active());
        try {
            PersonalImage::import(*model, preparer, full);
            ADD_FAILURE() << "the write was refused";
        } catch (const VeskaError& error) {
            EXPECT_STREQ(error.what(), "File too large.");
        }
    }
    EXPECT_EQ(stored(), kept);

    QFile::remove(PersonalImage::path(*model));
    // Puts a non-empty folder where the picture belongs. A file can't take its place, which makes
    // the write fail for root as well.
    ASSERT_TRUE(QDir().mkpath(PersonalImage::path(*model) + QStringLiteral("/inside")));
    const std::optional<QString> refused = import(encoded(pattern(300, 100), "JPEG"));
    ASSERT_TRUE(refused);
    // The sentence must describe the system's failure, not be the general cannotSave; its wording
    // is left open and only the closing full stop is checked.
    EXPECT_NE(*refused, PersonalImage::cannotSave);
    EXPECT_TRUE(refused->endsWith(u'.')) << refused->toStdString();
    EXPECT_TRUE(QFileInfo(PersonalImage::path(*model)).isDir());
}

TEST_F(PersonalImageImport, AJpegIsJudgedWholeByItsStructureNotByItsLastBytes)
{
    const QByteArray baseline = encoded(pattern(800, 600), "JPEG");
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(pattern(800, 600)));
    }
    // ff da starts a scan. More than one is needed for the later case that cuts the file before
    // its last scan, leaving the earlier ones whole.
    ASSERT_GT(progressive.count("\xff\xda"), 1) << "several scans";
    // Kept tiny because the segment length below is a 16-bit big-endian number that counts its own
    // two bytes: a 700-byte preview would be written as 702, the bytes 02 and be.
    const QByteArray thumbnail = encoded(pattern(40, 30), "JPEG");
    // An APP1 segment holding a whole small JPEG, as a camera's preview is held.
    const QByteArray app1 = QByteArray("\xff\xe1", 2) + char((thumbnail.size() + 2) >> 8) +
                            char((thumbnail.size() + 2) & 0xff) + thumbnail;
    // The segment goes right after the two-byte start marker, where application segments belong.
    const QByteArray withPreview = baseline.left(2) + app1 + baseline.mid(2);
    // Trailing bytes after a complete picture are accepted, while a cut is refused even when
    // something hides it. The last case contains a start and an end marker, but both belong to the
    // preview, so searching for an end marker alone would accept it.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"whole", baseline, true},
        {"5 bytes appended holding a scan marker", baseline + QByteArray("\xff\xda\x00\x08\x01", 5), true},
        {"text appended", baseline + QByteArray("trailing words"), true},
        {"whole progressive", progressive, true},
        {"whole, with a preview inside", withPreview, true},
        {"without its end marker", baseline.chopped(2), false},
        {"cut in its coded data", baseline.left(baseline.size() * 3 / 4), false},
        {"cut in its coded data, words appended", baseline.left(baseline.size() * 3 / 4) + "trailing words",
         false},
        {"progressive, cut after a scan", progressive.left(progressive.lastIndexOf("\xff\xda")), false},
        {"cut in a header segment", baseline.left(30), false},
        {"cut after a preview's end marker", withPreview.left(2 + app1.size() + 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(import(c.bytes),
                  c.accepted ? std::nullopt : std::optional<QString>(PersonalImage::tooLarge));
    }
}

TEST_F(PersonalImageImport, LoadingIsSilentAndRemovingWithoutAFileIsFine)
{
    // Before any import there is no file: load() gives an empty array and remove() does not throw,
    // so callers need no existence check.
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
    // Exactly 1600 is within the limit and stays unchanged.
    EXPECT_EQ(QtImagePreparer::reducedSize({1600, 10}), QSize(1600, 10));
    // 1 × 1600 / 64000 is 0.025, which would round to 0; the shorter side is held at 1 so that the
    // picture keeps a valid size.
    EXPECT_EQ(QtImagePreparer::reducedSize({64000, 1}), QSize(1600, 1));
}

} // namespace
} // namespace veska::test
