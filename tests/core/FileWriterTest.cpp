/*
 * Checks that FileWriter replaces a file completely or not at all. Failures are brought about by a
 * file size limit, a sink that returns false, a writer dropped before commit and folders that
 * cannot be used. After a failed replacement the tests look for the caller's own sentence, the old
 * bytes and a folder listing with no extra file. The rest covers owner-only permissions on files
 * and on newly made folders.
 */
#include "core/FileWriter.h"
#include "core/VeskaError.h"
#include "support/Failures.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace veska;
using veska::test::FileSizeLimit;
using veska::test::readFile;
using veska::test::writeFile;

namespace {

const QString failure = QStringLiteral("The test file could not be written.");

using test::failureOf;

QFileDevice::Permissions ownerOnly()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

class FileWriterTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Members are initialised in declaration order, so dir has to stay above path.
    QString path = dir.file(QStringLiteral("data.json"));
    QByteArray old = QByteArrayLiteral("{\"old\":true}");

    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // show up.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

TEST_F(FileWriterTest, WritesTheWholeContentReadableByItsOwnerOnly)
{
    writeFile(path, old);
    // The old file is opened to group and others first, so the check below shows that the
    // replacement does not take over the wider permissions.
    QFile::setPermissions(path, ownerOnly() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    const QByteArray content(50000, 'x');
    FileWriter::write(path, content, failure);
    EXPECT_EQ(readFile(path), content);
    // Qt also reports the access of the user running the test through the User flags; they are
    // masked out to leave the owner, group and other bits.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly());
    EXPECT_EQ(files(), QStringList{QStringLiteral("data.json")});

    const QString fresh = dir.file(QStringLiteral("fresh.txt"));
    FileWriter::write(fresh, "new", failure);
    EXPECT_EQ(QFileInfo(fresh).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              ownerOnly());
}

TEST_F(FileWriterTest, AFlushTheDiskRefusesLeavesTheOldFileAndGivesTheSentence)
{
    writeFile(path, old);
    for (const qsizetype size : {qsizetype(1000), qsizetype(15000), qsizetype(40000)}) {
        SCOPED_TRACE(size);
        const QByteArray content(size, 'y');
        std::string refused;
        {
            FileSizeLimit limit(100);
            // Without a limit in force the write could succeed and the case would prove nothing.
            ASSERT_TRUE(limit.active());
            refused = failureOf([&] { FileWriter::write(path, content, failure); });
        }
        EXPECT_EQ(refused, failure.toStdString());
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(files(), QStringList{QStringLiteral("data.json")});
    }
}

TEST_F(FileWriterTest, ASinkThatStopsPartWayLeavesTheOldFile)
{
    writeFile(path, old);
    // Of 5000 bytes the sink passes on none, just the first, or all but the last.
    for (const qint64 after : {qint64(0), qint64(1), qint64(4999)}) {
        SCOPED_TRACE(after);
        const auto failAfter = [after](QIODevice& device, const QByteArray& content) {
            device.write(content.left(after));
            // The false result alone signals the failure; the device may have accepted each byte
            // it was given.
            return false;
        };
        EXPECT_EQ(failureOf([&] { FileWriter::write(path, QByteArray(5000, 'z'), failure, failAfter); }),
                  failure.toStdString());
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(files(), QStringList{QStringLiteral("data.json")});
    }
}

TEST_F(FileWriterTest, PiecesReplaceTheFileOnlyWhenCommitted)
{
    writeFile(path, old);
    {
        FileWriter out(path, failure);
        out.open();
        EXPECT_TRUE(out.append("part"));
        // Dropped before commit(): nothing changes, nothing is left behind.
    }
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("data.json")});

    {
        FileSizeLimit limit(10);
        FileWriter out(path, failure);
        out.open();
        out.append(QByteArray(20000, 'a')); // past the buffer: this write itself is refused
        EXPECT_TRUE(out.failed());
        // The failure sticks: a later short piece is refused too, and commit() gives the sentence
        // instead of replacing the file.
        EXPECT_FALSE(out.append("more"));
        EXPECT_EQ(failureOf([&] { out.commit(); }), failure.toStdString());
    }
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("data.json")});

    FileWriter out(path, failure);
    out.open();
    EXPECT_TRUE(out.append("one "));
    EXPECT_TRUE(out.append("two"));
    // The size counts the appended bytes, 4 + 3, and can be read before the commit.
    EXPECT_EQ(out.size(), 7);
    out.commit();
    EXPECT_EQ(readFile(path), QByteArray("one two"));
}

TEST_F(FileWriterTest, AFolderThatIsMissingOrAFileRefusesWithTheSentence)
{
    // write() does not make the missing parent folder; that is left to makeFolder().
    EXPECT_EQ(failureOf([&] { FileWriter::write(dir.file(QStringLiteral("none/data.json")), "x", failure); }),
              failure.toStdString());
    writeFile(dir.file(QStringLiteral("plain")), "not a folder");
    EXPECT_EQ(
        failureOf([&] { FileWriter::write(dir.file(QStringLiteral("plain/data.json")), "x", failure); }),
        failure.toStdString());
    EXPECT_EQ(readFile(dir.file(QStringLiteral("plain"))), QByteArray("not a folder"));
}

TEST_F(FileWriterTest, MakeFolderMakesMissingFoldersOwnerOnly)
{
    const QString deep = dir.file(QStringLiteral("a/b/c"));
    ASSERT_TRUE(FileWriter::makeFolder(deep));
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    // Each level is checked, since setting the mode on the deepest folder alone would leave its
    // parents at the default.
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(QFileInfo(dir.file(QString::fromUtf8(folder))).permissions() & ~user, owner);
    }
    // A folder that already exists counts as success, so repeating the call does no harm.
    EXPECT_TRUE(FileWriter::makeFolder(deep));
    writeFile(dir.file(QStringLiteral("plain")), "x");
    EXPECT_FALSE(FileWriter::makeFolder(dir.file(QStringLiteral("plain/sub"))));
}
