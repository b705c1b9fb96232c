#pragma once

#include "core/FileWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace veska::StorageFiles {

// Inside the storage folder every entry is one of ours, so a symbolic link there was planted: written
// through, it would overwrite (or make private) whatever it points to. Every read, write and removal
// of a file in the folder goes through here and refuses such a link with a sentence, touching nothing.
// The storage folder itself may be a link: the person may keep it on another disk.

/// The person's storage folder: "Veska" in the user data folder (XDG_DATA_HOME).
QString defaultFolder();

/// The sentence for a link found at `relative`, a path inside the storage folder.
QString linkRefusal(const QString& relative);

/// Throws VeskaError(linkRefusal) when `path`, or a folder between `folder` and `path`, is a symbolic
/// link. `folder` itself is not judged; `path` must lie inside it.
void refuseLinks(const QString& folder, const QString& path);

/// True when an entry is at `path` (a link there throws, even a dangling one).
bool exists(const QString& folder, const QString& path);

/// The whole file, read without following a link; nothing when there is no file. Throws
/// VeskaError(failure) when it cannot be read, or the link sentence.
std::optional<QByteArray> read(const QString& folder, const QString& path, const QString& failure);

/// FileWriter::write, once no link stands at `path` or on the way to it.
void write(const QString& folder, const QString& path, const QByteArray& bytes, const QString& failure,
           const FileWriter::Sink& sink = {});

/// Makes the folder `path` (and missing parents below `folder`) owner-only; false when it could not.
/// Throws the link sentence when a link stands on the way.
bool makeFolder(const QString& folder, const QString& path);

/// Removes the file at `path`; nothing when there is none. Throws VeskaError(failure) when it stays,
/// or the link sentence.
void remove(const QString& folder, const QString& path, const QString& failure);

} // namespace veska::StorageFiles
