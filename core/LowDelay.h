#pragma once

#include <QtGlobal>

namespace veska::lowDelay {

/// Turns off Nagle's algorithm (sets TCP_NODELAY) on every connected TCP socket of this process whose
/// peer listens on `port`, and gives how many sockets it changed.
///
/// Qt's HTTP/1.1 client never sets the option and writes a request body over 16 KB in two or more writes
/// (the headers with the first 16 KB, then the rest once that is out). With Nagle on, the last piece waits
/// for the server to acknowledge the first, and servers delay that acknowledgement by about 40 ms while
/// they wait for the whole request: every larger request stalls. Qt does not hand out the socket of its
/// connections, so they are found among the process's open files. A socket that closes or changes meanwhile
/// is skipped; setting the option on another connection to the same port does no harm.
int onConnectionsToPort(quint16 port);

} // namespace veska::lowDelay
