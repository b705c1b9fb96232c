#pragma once

#include "core/FileSaver.h"

#include <QByteArray>
#include <QString>

namespace veska {

/// The bytes of a records export, declared as JSON. It neither builds nor checks them: whoever
/// exports fills it (with the profile's whole record list) and writes it through the file saver.
class RecordsDocument {
public:
    /// The name offered in the save dialog.
    static inline const QString defaultName = QStringLiteral("veska-records.json");
    static inline const QString contentType = QStringLiteral("application/json");

    RecordsDocument() = default;
    explicit RecordsDocument(QByteArray data) : m_data(std::move(data)) {}

    const QByteArray& data() const { return m_data; }

    /// Writes the bytes unchanged through `saver` (owner-only). A failed write throws `VeskaError`
    /// with `failure`; a closed dialog gives `Cancelled` and writes nothing.
    FileSaver::Outcome write(FileSaver& saver, const QString& title, const QString& failure) const;

private:
    QByteArray m_data;
};

} // namespace veska
