// Bounded appending, case folding, prefix comparison and a tokenizer whose
// delimiters are decided by a predicate.
#ifndef QUOR_UTIL_TEXT_H
#define QUOR_UTIL_TEXT_H

#include <cstddef>
#include <cstdint>

// Appends at most maxToAdd characters of src to dst without letting dst grow
// past maxTotal - 1 characters; returns dst. Nothing is written when dst
// already holds maxTotal - 1 characters or more.
char *fs_strncat(char *dst, const char *src, size_t maxToAdd, size_t maxTotal);

// The low 8 bits of long_ch, with 'A'..'Z' turned into 'a'..'z'.
char char_downcase(int32_t long_ch);

// w with every character folded by char_downcase, in place; returns w.
char *string_downcase(char *w);

// 1 when the strings agree over the length of the shorter one, else 0.
int32_t substrcmp(const char *string1, const char *string2);

// A character predicate: receives the character sign-extended to 32 bits.
using delimiter_predicate = int32_t (*)(int32_t);

// The next token of s1 (or, for a null s1, of the text remembered from the
// previous call), ended by a character for which isDelimiter (or the
// remembered predicate) answers exactly 1; null when no token is left.
// The delimiter that ends a token is overwritten with a zero.
char *strtokf(char *s1, delimiter_predicate isDelimiter);

#endif
