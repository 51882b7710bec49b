// What a service manager such as systemd hands the server, by its documented
// environment protocols: listening sockets (socket activation, LISTEN_PID and
// LISTEN_FDS, descriptors from 3 on) and a datagram socket for readiness and
// status (NOTIFY_SOCKET, a path or an abstract name starting with '@').
#ifndef QUOR_TOOLS_SERVER_SERVICE_MANAGER_H
#define QUOR_TOOLS_SERVER_SERVICE_MANAGER_H

#include <string>
#include <vector>

// The listening sockets passed to this process (none when not started so),
// made non-blocking and close-on-exec; the variables are cleared so that no
// child takes them for its own. False with the reason in error when a
// passed descriptor is not a listening stream socket.
bool inheritedListeners(std::vector<int> &listeners, std::string &error);

// Tells the service manager state ("READY=1", "STOPPING=1", ...), newline
// separated assignments; nothing when none listens.
void notifyServiceManager(const std::string &state);

#endif
