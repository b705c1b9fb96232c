/*
 * Checks how a document of exported records gets from memory to disk. The bytes go through a
 * DialogFileSaver whose dialog is replaced by a callback that returns the path, so the tests
 * choose the target themselves. A write ends in one of three ways: saved, cancelled when the path
 * is empty, or a VeskaError carrying the sentence the caller passed in.
 */
#include "records/RecordsDocument.h"
#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"
#include "platform/DialogFileSaver.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace veska;

namespace {

const QString failure = QStringLiteral("The records could not be exported.");

// Keeps just the permission bits. The struct starts zeroed, so a failed stat gives 0, which cannot
// pass for 0600.
mode_t modeOf(const QString& path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// Returns a marker when the file cannot be opened, so that it is not mistaken for an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(RecordsDocument, WritesTheCodecBytesUnchangedIntoAnOwnerOnlyFile)
{
    test::TempDir dir;
    LocalRecord r;
    r.id = "j1";
    r.kind = RecordKind::journal;
    // The accented letter and the line break would reveal any re-encoding or newline translation
    // on the way to disk.
    r.payload = Payload{{PayloadKey::type, JSONValue("stress")}, {PayloadKey::note, JSONValue("é\n")}};
    r.pending = true;
    const QByteArray bytes = Codec::encodeRecords({r});
    const QString target = dir.file(QStringLiteral("out.json"));
    QString offered;
    QString filter;
    DialogFileSaver saver([&](const QString&, const QString& suggested, const QString& offeredFilter) {
        offered = QFileInfo(suggested).fileName();
        filter = offeredFilter;
        return target;
    });

    EXPECT_EQ(RecordsDocument(bytes).write(saver, QStringLiteral("Export"), failure),
              FileSaver::Outcome::Saved);
    EXPECT_EQ(contents(target), bytes);
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(offered, RecordsDocument::defaultName);
    EXPECT_TRUE(filter.startsWith(QStringLiteral("JSON")) && filter.contains(QStringLiteral("(*.json)")))
        << filter.toStdString();

    // An empty document writes an empty file.
    EXPECT_EQ(RecordsDocument().write(saver, QStringLiteral("Export"), failure), FileSaver::Outcome::Saved);
    // The same target is used again, so size 0 also shows that the earlier content was replaced.
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST(RecordsDocument, AFailedWriteReachesTheCallerAsTheExportersFailure)
{
    test::TempDir dir;
    const QString target = dir.file(QStringLiteral("missing-folder/out.json"));
    DialogFileSaver saver([&](const QString&, const QString&, const QString&) { return target; });
    try {
        RecordsDocument("[]").write(saver, QStringLiteral("Export"), failure);
        // Reached only if write() returns instead of throwing.
        ADD_FAILURE() << "a write into a missing folder was reported as saved";
    } catch (const VeskaError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), failure);
    }
    EXPECT_FALSE(QFileInfo::exists(target));

    DialogFileSaver cancelled([](const QString&, const QString&, const QString&) { return QString(); });
    EXPECT_EQ(RecordsDocument("[]").write(cancelled, QStringLiteral("Export"), failure),
              FileSaver::Outcome::Cancelled);
}
