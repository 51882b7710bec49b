// Opening and closing the TCP connection to a server.
#ifndef QUOR_TRANSPORT_CONNECTION_H
#define QUOR_TRANSPORT_CONNECTION_H

#include <cstdint>

// Resolves host_name and connects to the low 16 bits of port; 1 with the
// descriptor stored through fd, or 0 when the name does not resolve, no
// socket can be made, or resolving and connecting take longer than the
// connect time limit (QUOR_CONNECT_TIMEOUT); any socket made is closed.
int32_t fd_connect_to_server(const char *host_name, int32_t port, int32_t *fd);

// The connected descriptor, or -1 on failure.
int32_t connect_to_server(const char *host_name, int32_t port);

// Closes the descriptor; close's result.
int32_t close_connection_to_server(int32_t file);

// 0 when connection is -1; otherwise closes it and returns -1.
int32_t close_connection(int32_t connection);

#endif
