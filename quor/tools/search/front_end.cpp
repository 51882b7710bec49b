// The front end's use of the entry points.
#include "quor/tools/search/front_end.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The search library is driven in a fixed sequence: sources are read, a series of searches runs
// over them, and the titles it leaves in the library are fetched one by one. Examples and
// retrievals then refer to those titles by printed rank, which starts at 1 while the library
// counts from 0. A retrieved document arrives as a file in the current directory, and the log
// there is measured before the call so that a refusal can be noticed after it. Steps that can fail
// return an empty Failure on success.
constexpr const char *kDocumentFile = "quor.$$$";
constexpr const char *kDiagnosticsLog = "test.out";

// The func argument of step index of count: 0 starts, 2 ends, 1 between; a
// single step is a call with 2.
int16_t stepFunction(size_t index, size_t count) {
  // The last step is tested first, so three sources give 0, 1, 2 and two give 0, 2.
  if (index + 1 == count) return 2;
  return index == 0 ? 0 : 1;
}

std::string describe(const Source &source) {
  return std::string(source.host) + " port " + source.port + " database " + source.database + " (from " + source.file +
         ")";
}

// Moves from to to, copying when they lie on different file systems or to
// is something other than a regular file (a device or a FIFO is written
// into, never replaced); the system's reason in error when it cannot.
bool moveFile(const char *from, const std::string &to, std::string &error) {
  struct stat target;
  bool replaceable = lstat(to.c_str(), &target) != 0 || S_ISREG(target.st_mode);
  if (replaceable && std::rename(from, to.c_str()) == 0) return true;
  FILE *in = std::fopen(from, "rb");
  FILE *out = in != nullptr ? std::fopen(to.c_str(), "wb") : nullptr;
  bool copied = out != nullptr;
  char block[65536];
  for (size_t got; copied && (got = std::fread(block, 1, sizeof block, in)) > 0;)
    copied = std::fwrite(block, 1, got, out) == got;
  if (copied && std::ferror(in) != 0) copied = false;
  if (!copied) error = std::strerror(errno);
  if (in != nullptr) std::fclose(in);
  if (out != nullptr && std::fclose(out) != 0 && copied) {
    error = std::strerror(errno);
    copied = false;
  }
  return copied && std::remove(from) == 0;
}

// The size of the file, 0 when there is none.
long fileSize(const char *name) {
  struct stat info;
  return stat(name, &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// What was appended to the diagnostics log from offset on, its line ends
// turned into "; ".
std::string loggedSince(long offset) {
  FILE *log = std::fopen(kDiagnosticsLog, "rb");
  if (log == nullptr) return {};
  std::string text;
  if (std::fseek(log, offset, SEEK_SET) == 0) {
    for (int c; (c = std::fgetc(log)) != EOF;) text += static_cast<char>(c);
  }
  std::fclose(log);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Trailing line ends are gone by now, so a log of two lines a and b becomes "a; b" with nothing
  // after it.
  for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
  return text;
}

// A failure naming the source file when it cannot be read as one (a FIFO
// or a device is refused: reading it could wait for ever).
Failure checkReadable(const std::string &file) {
  const std::string what = "cannot read source file " + file + ": ";
  struct stat info;
  if (stat(file.c_str(), &info) != 0) return {what + std::strerror(errno)};
  if (S_ISDIR(info.st_mode)) return {what + std::strerror(EISDIR)};
  if (!S_ISREG(info.st_mode)) return {what + "not a regular file"};
  if (access(file.c_str(), R_OK) != 0) return {what + std::strerror(errno)};
  return {};
}

}  // namespace

std::string resultMessage(int16_t code) {
  switch (code) {
    case QUOR_CONNECT_FAILED:
      return "the connection to the server could not be opened";
    case QUOR_REQUEST_FAILED:
      return "the request does not fit in the server's message size";
    case QUOR_EXCHANGE_FAILED:
      return "the exchange with the server failed (nothing sent, or nothing or too much received)";
    case QUOR_DIAGNOSTICS:
      return "the server answered with diagnostics (is the database name right?)";
    case QUOR_NO_SUCH_TITLE:
      return "there is no title of that number";
    case QUOR_NO_TITLES:
      return "no titles were found";
    default:
      return "unexpected result code " + std::to_string(code);
  }
}

Failure readSources(const QuorLibrary &library, const std::vector<std::string> &files, std::vector<Source> &sources) {
  for (const std::string &file : files) {
    Source source{file};
    if (Failure unreadable = checkReadable(file)) return unreadable;
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    library.readSrc(name.data(), source.host, source.port, source.database);
    if (source.host[0] == '\0' || source.port[0] == '\0' || source.database[0] == '\0')
      return {file + " does not give all of :ip-name, :tcp-port and :database-name"};
    sources.push_back(source);
  }
  return {};
}

Failure searchAll(const QuorLibrary &library, std::vector<Source> &sources, const std::string &keywords,
                  int16_t totRef) {
  std::vector<char> words(keywords.begin(), keywords.end());
  words.push_back('\0');
  for (size_t i = 0; i < sources.size(); i++) {
    Source &source = sources[i];
    int32_t port = std::atoi(source.port);
    int16_t code =
        library.queryTitles(stepFunction(i, sources.size()), totRef, source.host, source.database, words.data(), port);
    if (code != QUOR_OK) return {"searching " + describe(source) + ": " + resultMessage(code)};
  }
  return {};
}

Failure listTitles(const QuorLibrary &library, std::vector<DOC> &titles) {
  titles.clear();
  for (int16_t docno = 0;; docno++) {
    DOC title = {};
    int16_t code = library.getTitles(docno, &title);
    if (code != QUOR_OK && code != QUOR_LAST_TITLE) return {resultMessage(code), code == QUOR_NO_TITLES};
    titles.push_back(title);
    if (code == QUOR_LAST_TITLE) return {};
  }
}

Failure chooseExamples(const QuorLibrary &library, const std::vector<DOC> &titles, const std::vector<Example> &examples,
                       std::vector<REF> &refs) {
  refs.assign(examples.size(), REF{});
  for (size_t i = 0; i < examples.size(); i++) {
    const Example &example = examples[i];
    if (example.rank < 1 || static_cast<size_t>(example.rank) > titles.size())
      return {"--like " + std::to_string(example.rank) + ": no title has that rank"};
    const DOC &title = titles[example.rank - 1];
    if (title.doc_size <= 0)
      return {"--like " + std::to_string(example.rank) + ": the title's identifier cannot be sent back"};
    REF &ref = refs[i];
    ref.ch_start = example.firstLine;
    ref.ch_end = example.lastLine;
    ref.doc_size = title.doc_size;
    std::memcpy(ref.type, title.type, sizeof ref.type);
    std::memcpy(ref.doc_bytes, title.doc_bytes, sizeof ref.doc_bytes);
    library.referenceTitles(static_cast<int16_t>(i), static_cast<int16_t>(examples.size()), &ref);
  }
  return {};
}

Failure retrieve(const QuorLibrary &library, const std::vector<DOC> &titles, int rank, const std::string &output,
                 long &written) {
  if (rank < 1 || static_cast<size_t>(rank) > titles.size())
    return {"--get " + std::to_string(rank) + ": no title has that rank"};
  char type[sizeof titles[0].type];
  std::memcpy(type, titles[rank - 1].type, sizeof type);
  long logged = fileSize(kDiagnosticsLog);
  int16_t code = library.getDocument(static_cast<int16_t>(rank - 1), type);
  std::string what = "retrieving title " + std::to_string(rank) + ": ";
  std::string noted = loggedSince(logged);
  // A limit or an answer that stopped the retrieval is logged: say which.
  if (code != QUOR_OK) return {what + (noted.empty() ? resultMessage(code) : noted)};
  // The library ends a retrieval the server refused with success; the
  // diagnostic it logged says otherwise.
  if (!noted.empty()) return {what + "the server answered " + noted};
  std::string error;
  if (!output.empty() && !moveFile(kDocumentFile, output, error)) return {"cannot write " + output + ": " + error};
  written = fileSize(output.empty() ? kDocumentFile : output.c_str());
  return {};
}
