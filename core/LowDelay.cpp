#include "core/LowDelay.h"

#ifdef Q_OS_LINUX
#include <cstdlib>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace veska::lowDelay {

#ifdef Q_OS_LINUX

namespace {

bool isConnectedTcpTo(int fd, quint16 port)
{
    int protocol = 0;
    socklen_t length = sizeof protocol;
    if (getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &length) != 0 || protocol != IPPROTO_TCP) {
        return false;
    }
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        return false; // listening, not yet connected, or closed meanwhile
    }
    if (peer.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port) == port;
    }
    if (peer.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port) == port;
    }
    return false;
}

} // namespace

int onConnectionsToPort(quint16 port)
{
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) {
        return 0;
    }
    const int own = dirfd(folder);
    int changed = 0;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own || fd < 0) {
            continue;
        }
        if (!isConnectedTcpTo(int(fd), port)) {
            continue;
        }
        int on = 0;
        socklen_t length = sizeof on;
        if (getsockopt(int(fd), IPPROTO_TCP, TCP_NODELAY, &on, &length) == 0 && on) {
            continue;
        }
        on = 1;
        // Setting the option also sends at once whatever Nagle is holding back.
        if (setsockopt(int(fd), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0) {
            ++changed;
        }
    }
    closedir(folder);
    return changed;
}

#else

int onConnectionsToPort(quint16)
{
    return 0;
}

#endif

} // namespace veska::lowDelay
