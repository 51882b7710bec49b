// Byte vectors for codec tests: hex printing, writing through a codec writer
// and reading from an exactly sized heap copy, so that a read past the end is
// caught by the sanitizer build.
#ifndef TESTS_QUOR_CODEC_SUPPORT_WIRE_BYTES_H
#define TESTS_QUOR_CODEC_SUPPORT_WIRE_BYTES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline std::string hex(const Bytes &bytes) {
  std::string text;
  char digits[4];
  for (unsigned char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", b);
    text += digits;
  }
  return text;
}

inline Bytes bytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }

inline Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What write(buffer, &free) put into a buffer of the given space; an empty
// result with a failure when the writer returned null.
template <typename Write>
Bytes writtenBy(Write write, int32_t space = 4096) {
  std::vector<char> buffer(static_cast<size_t>(space) + 1);
  int32_t free = space;
  char *end = write(buffer.data(), &free);
  EXPECT_NE(end, nullptr) << "writer failed";
  if (end == nullptr) return {};
  EXPECT_EQ(free, space - (end - buffer.data())) << "free count does not match what was written";
  return Bytes(buffer.data(), end);
}

// An exactly sized heap copy of some bytes, the input of a bounded reader.
class Input {
 public:
  Input(const Bytes &bytes, size_t count) : size_(count), data_(new char[count]) {
    for (size_t i = 0; i < count; i++) data_[i] = static_cast<char>(bytes[i]);
  }
  explicit Input(const Bytes &bytes) : Input(bytes, bytes.size()) {}
  const char *begin() const { return data_.get(); }
  const char *end() const { return data_.get() + size_; }

 private:
  size_t size_;
  std::unique_ptr<char[]> data_;
};

// Every proper prefix of a valid encoding must make the record reader
// read(&record, begin, end) answer null and leave record null; release frees
// whatever it produced.
template <typename Record, typename Read, typename Release>
void expectEveryPrefixFailsToRead(const Bytes &full, Read read, Release release) {
  for (size_t count = 0; count < full.size(); count++) {
    SCOPED_TRACE("prefix of " + std::to_string(count) + " of " + std::to_string(full.size()) + " bytes");
    Input input(full, count);
    Record *record = nullptr;
    EXPECT_EQ(read(&record, input.begin(), input.end()), nullptr);
    EXPECT_EQ(record, nullptr);
    release(record);
  }
}

#endif
