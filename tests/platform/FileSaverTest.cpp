/*
 * Checks that saving a report writes exact bytes with a private mode, and that a cancelled or
 * failed save leaves the disk as it was. A lambda takes the place of the file dialog: it receives
 * the title, suggested path and filter, and the path it returns decides where the save goes. The
 * results are then read back from a temporary folder.
 */
#include "core/VeskaError.h"
#include "platform/DialogFileSaver.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace veska;

namespace {

const QString failure = QStringLiteral("Could not save the report.");

// Keeps the nine permission bits and drops the file type, so a regular file of mode 0100600 gives
// 0600. If stat fails, the zeroed struct gives 0, which cannot pass for 0600.
mode_t modeOf(const QString& path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// A permissive umask must not widen what the saver makes.
struct OpenUmask {
    // umask() returns the mask it replaces, so this one call both opens the mask and remembers the
    // old one for the destructor. The mask belongs to the whole process, so it has to be put back.
    mode_t old = ::umask(0);
    ~OpenUmask() { ::umask(old); }
};

} // namespace

TEST(DialogFileSaver, WritesTheBytesUnchangedIntoAnOwnerOnlyFileWhereThePersonChose)
{
    test::TempDir dir;
    OpenUmask umask;
    const QString target = dir.file(QStringLiteral("report.txt"));
    // A file already there with a wider mode: replacing it must not keep that mode.
    test::writeFile(target, "old");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    QString askedTitle;
    QString askedPath;
    QString askedFilter;
    DialogFileSaver saver([&](const QString& title, const QString& suggested, const QString& filter) {
        askedTitle = title;
        askedPath = suggested;
        askedFilter = filter;
        return target;
    });
    // The length is given because of the zero byte inside, where a plain C string would end: 16
    // bytes up to the line break, 2 for the accented letter, 1 zero and 3 letters make 22.
    const QByteArray bytes = QByteArray("Private report\r\n\xC3\xA9\0end", 22);
    EXPECT_EQ(saver.save(QStringLiteral("Save as text"), QStringLiteral("Report.txt"),
                         QStringLiteral("text/plain"), bytes, failure),
              FileSaver::Outcome::Saved);
    EXPECT_EQ(askedTitle, QStringLiteral("Save as text"));
    EXPECT_TRUE(askedFilter.contains(QStringLiteral("(*.txt")) &&
                askedFilter.endsWith(QStringLiteral(";;All files (*)")))
        << askedFilter.toStdString();
    EXPECT_EQ(QFileInfo(askedPath).fileName(), QStringLiteral("Report.txt"));
    EXPECT_EQ(test::readFile(target), bytes);
    EXPECT_EQ(modeOf(target), 0600u);
}

TEST(DialogFileSaver, ACancelledDialogWritesNothing)
{
    test::TempDir dir;
    // An empty path from the dialog means that the person cancelled.
    DialogFileSaver saver([](const QString&, const QString&, const QString&) { return QString(); });
    EXPECT_EQ(saver.save(QStringLiteral("Save"), QStringLiteral("a.txt"), QStringLiteral("text/plain"), "x",
                         failure),
              FileSaver::Outcome::Cancelled);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(DialogFileSaver, AFolderThatCannotBeWrittenGivesTheSentenceAndLeavesNoFile)
{
    test::TempDir dir;
    const QString missing = dir.file(QStringLiteral("missing/report.txt"));
    const QString locked = dir.file(QStringLiteral("locked"));
    QDir().mkpath(locked);
    test::writeFile(locked + QStringLiteral("/report.txt"), "kept");
    // Without write permission on the folder, no file can be created, renamed or removed in it,
    // though the report already there can still be read.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QStringList targets = {missing};
    if (::geteuid() != 0) { // the superuser writes into any folder
        targets << locked + QStringLiteral("/report.txt");
    }
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        DialogFileSaver saver([&](const QString&, const QString&, const QString&) { return target; });
        try {
            saver.save(QStringLiteral("Save"), QStringLiteral("report.txt"), QStringLiteral("text/plain"),
                       "new bytes", failure);
            ADD_FAILURE() << "the save did not fail";
        } catch (const VeskaError& e) {
            EXPECT_EQ(e.message(), failure);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("missing"))));
    EXPECT_EQ(test::readFile(locked + QStringLiteral("/report.txt")), QByteArray("kept"));
    // Hidden entries are listed too, so a temporary file left behind by the failed save would show
    // up.
    EXPECT_EQ(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("report.txt")});
    // Gives write permission back, without which the folder's contents could not be removed during
    // clean-up.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
