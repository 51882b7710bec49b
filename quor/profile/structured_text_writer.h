// Writer of the parenthesised text notation: lists, structures of keyword
// and value pairs, symbols, numbers, strings and byte arrays. Every token is
// written with a blank before and after it; newlines indent by the number
// of lists and structures open.
#ifndef QUOR_PROFILE_STRUCTURED_TEXT_WRITER_H
#define QUOR_PROFILE_STRUCTURED_TEXT_WRITER_H

#include <cstdint>
#include <cstdio>
#include <ctime>

struct any;

// Lists and structures open, by which newlines indent; shared by every write.
int32_t &indent_level();

// Each writer returns the character count of its last formatted write
// (negative on a stream error), except where noted.
int32_t WriteStartOfList(std::FILE *file);
int32_t WriteEndOfList(std::FILE *file);
int32_t WriteStartOfStruct(const char *name, std::FILE *file);
int32_t WriteEndOfStruct(std::FILE *file);
int32_t WriteSymbol(const char *name, std::FILE *file);
// A line feed followed by 1 to 41 blanks of indentation.
int32_t WriteNewline(std::FILE *file);
int32_t WriteLong(int32_t number, std::FILE *file);
int32_t WriteDouble(double number, std::FILE *file);
// The string in double quotes, with a backslash before every double quote
// and every backslash so that it reads back as written; returns 1.
int32_t WriteString(const char *string, std::FILE *file);
// The structure "any" with its size and bytes; a null a is written empty.
int32_t WriteAny(const any *a, std::FILE *file);
// " #( " the bytes as signed values " ) ".
int32_t Write8BitArray(int32_t length, const char *bytes, std::FILE *file);
// The structure "tm" with all nine fields.
int32_t WriteTM(const std::tm *time, std::FILE *file);
// The structure "absolute-time" with year, month, day and time of day.
int32_t writeAbsoluteTime(const std::tm *time, std::FILE *file);

#endif
