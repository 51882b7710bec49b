// Reader of the parenthesised text notation, one element per call. Readers
// skip white space before an element and put back the delimiter that ends
// it; they never stop the program.
#ifndef QUOR_PROFILE_STRUCTURED_TEXT_READER_H
#define QUOR_PROFILE_STRUCTURED_TEXT_READER_H

#include <cstdint>
#include <cstdio>
#include <ctime>

struct any;

// Status of every reader.
constexpr int32_t kElementRead = 1;
constexpr int32_t kElementMissing = 0;  // an error, or end of file where an element was needed
constexpr int32_t kEnclosingEnded = 6;  // a ")" stood where the element should begin

constexpr int32_t kStructNameSize = 255;

// True for every character but white space, parentheses and EOF.
bool issymbolchar(int ch);

// "(" or nil (any case, read as an empty list): 1; otherwise 0.
int32_t ReadStartOfList(std::FILE *file);
// ")": 1; otherwise 0, with the character left unread.
int32_t ReadEndOfList(std::FILE *file);
int32_t ReadEndOfListOrStruct(std::FILE *file);

// The name of a starting structure ("(:name" or "#s(:name") into name
// (kStructNameSize bytes): 1, 6, or 0 with a message for a bad "#s(".
int32_t ReadStartOfStruct(char *name, std::FILE *file);
// 1 when a structure named expected starts, 6 for a ")", else 0.
int32_t CheckStartOfStruct(const char *expected, std::FILE *file);

// A symbol into buffer (size bytes): 1 (empty at end of file), 6 for a ")",
// 0 when it does not fit (buffer cut and terminated).
int32_t ReadSymbol(char *buffer, std::FILE *file, int32_t size);
// A keyword into keyword (kStructNameSize bytes): as ReadSymbol, except
// that end of file (an empty symbol) gives 0, so keyword loops end on a
// truncated file.
int32_t read_keyword(char *keyword, std::FILE *file);
// A double-quoted string into buffer (size bytes): 1, 6 for a ")" before
// the opening quote, 0 at end of file or when it does not fit.
int32_t ReadString(char *buffer, std::FILE *file, int32_t size);
// An integer into *answer: 1, or 0 for a malformed number, more than 11
// digits, or a value outside 32 bits.
int32_t ReadLong(std::FILE *file, int32_t *answer);
// A real number into *answer: 1 or 0.
int32_t ReadDouble(std::FILE *file, double *answer);

// The structure "any" into destination, whose previous bytes are not
// released: 1; 6 for a ")" in its place; 0 with a message for a malformed
// structure, a negative size, or bytes that do not match the size.
int32_t ReadAny(any *destination, std::FILE *file);
// A byte array of exactly length values into destination (length bytes):
// 1, or 0 with a message.
int32_t Read8BitArray(char *destination, std::FILE *file, int32_t length);
// The structure "absolute-time" into time; fields not named are kept.
int32_t readAbsoluteTime(std::tm *time, std::FILE *file);

// Passes one element (a ")" ending the enclosing element is left unread);
// always 1.
int32_t SkipObject(std::FILE *file);

#endif
