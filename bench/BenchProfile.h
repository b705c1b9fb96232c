#pragma once

// A throw-away profile for the benchmarks: a storage folder in a temporary directory, an in-memory
// secret store, and a first start's preferences with `records` journal entries and completions on
// disk. Never the person's profile or keyring.

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "tests/support/MemorySecretStore.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace veska::bench {

struct Profile {
    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();

    AppEnvironment environment() const
    {
        AppEnvironment e;
        e.storageRoot = dir.filePath(QStringLiteral("Veska"));
        e.secrets = secrets;
        e.clock = systemClock();
        return e;
    }

    explicit Profile(int records)
    {
        AppModel first(environment()); // writes the preferences of a first start
        std::vector<LocalRecord> list;
        list.reserve(size_t(records));
        for (int i = 0; i < records; ++i) {
            LocalRecord r;
            r.id = AppModel::newID();
            r.kind = i % 4 == 0 ? RecordKind::completion : RecordKind::journal;
            r.payload =
                Payload{{PayloadKey::date, JSONValue("2025-03-14T07:05:09Z")},
                        {PayloadKey::sessionId, JSONValue("comfortable-breathing")},
                        {PayloadKey::seconds, JSONValue(180.0)},
                        {PayloadKey::rating, JSONValue(double(i % 11))},
                        {PayloadKey::note, JSONValue("A calmer afternoon after the walk by the river.")}};
            r.pending = true;
            r.localRevision = AppModel::newID();
            list.push_back(std::move(r));
        }
        first.store().save(first.scope(), list);
    }
};

} // namespace veska::bench
