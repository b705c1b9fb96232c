#include "core/SharedPayload.h"

#include <QSet>

namespace veska {

Payload& SharedPayload::edit()
{
    if (!m_members) {
        m_members = std::make_shared<Payload>();
    } else if (m_members.use_count() > 1) {
        m_members = std::make_shared<Payload>(*m_members);
    }
    return *m_members;
}

const Payload& SharedPayload::none()
{
    static const Payload empty;
    return empty;
}

namespace {

// Short texts that many payloads repeat (a practice's id, a journal type) are held once: a text read
// again shares the first one's characters. Bounded, so a list of distinct texts costs no more than before.
// A text shared already (as the record file's reader shares them) is left as it is.
void shareShortTexts(Payload& members)
{
    constexpr qsizetype longest = 40;
    constexpr qsizetype most = 4096;
    thread_local QSet<QString> seen;
    for (auto& member : members) {
        QString* text = member.second.stringIf();
        if (!text || text->size() > longest || !text->isDetached()) {
            continue;
        }
        const auto it = seen.constFind(*text);
        if (it != seen.constEnd()) {
            *text = *it;
        } else if (seen.size() < most) {
            seen.insert(*text);
        }
    }
}

} // namespace

void decodeValue(JSONValue& j, SharedPayload& out, const JsonPath& path)
{
    Payload members;
    decodeValue(j, members, path);
    shareShortTexts(members);
    out = SharedPayload(std::move(members));
}

void appendJson(QByteArray& out, const SharedPayload& payload)
{
    appendJson(out, payload.get());
}

} // namespace veska
