/*
 * Passes the held bytes to a file saver under the fixed name and content type.
 */
#include "records/RecordsDocument.h"

namespace veska {

FileSaver::Outcome RecordsDocument::write(FileSaver& saver, const QString& title,
                                          const QString& failure) const
{
    return saver.save(title, defaultName, contentType, m_data, failure);
}

} // namespace veska
