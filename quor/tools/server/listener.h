// The listening socket, and the descriptors the process may hold.
#ifndef QUOR_TOOLS_SERVER_LISTENER_H
#define QUOR_TOOLS_SERVER_LISTENER_H

#include <string>

// A non-blocking socket listening on host:port (port 0 picks a free one)
// with the deepest queue the system allows, or -1 with the reason in error.
int listenOn(const std::string &host, int port, std::string &error);

// "ADDRESS port N" of a listening socket.
std::string listeningAt(int listener);

// Raises the soft limit on open descriptors to the hard limit; the limit now.
long raiseDescriptorLimit();

#endif
