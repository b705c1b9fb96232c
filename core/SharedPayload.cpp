#include "core/SharedPayload.h"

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

void decodeValue(JSONValue& j, SharedPayload& out, const JsonPath& path)
{
    Payload members;
    decodeValue(j, members, path);
    out = SharedPayload(std::move(members));
}

void appendJson(QByteArray& out, const SharedPayload& payload)
{
    appendJson(out, payload.get());
}

} // namespace veska
