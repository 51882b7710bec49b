// The plainest TCP copy of a file, the peer of a retrieval through
// quor-search (bench/quor_retrieval_process.py):
//   plain_copy serve FILE      listens on 127.0.0.1 (a free port, printed as
//                              "listening on 127.0.0.1 port N") and sends
//                              the file whole to every connection with
//                              sendfile
//   plain_copy fetch PORT OUT  connects, and writes what arrives into OUT
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int serve(const char *file) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
    return 1;
  std::printf("listening on 127.0.0.1 port %d\n", ntohs(address.sin_port));
  std::fflush(stdout);
  for (int client; (client = accept(listener, nullptr, nullptr)) >= 0; close(client)) {
    int in = open(file, O_RDONLY);
    struct stat info;
    if (in < 0 || fstat(in, &info) != 0) return 1;
    off_t offset = 0;
    while (offset < info.st_size && sendfile(client, in, &offset, static_cast<size_t>(info.st_size - offset)) > 0) {
    }
    close(in);
  }
  return 1;
}

int fetch(int port, const char *output) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) return 1;
  int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  std::vector<char> block(1 << 20);
  for (ssize_t got; (got = recv(fd, block.data(), block.size(), 0)) > 0;)
    if (write(out, block.data(), static_cast<size_t>(got)) != got) return 1;
  return close(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "serve") == 0) return serve(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "fetch") == 0) return fetch(std::atoi(argv[2]), argv[3]);
  std::fprintf(stderr, "usage: plain_copy serve FILE | plain_copy fetch PORT OUT\n");
  return 2;
}
