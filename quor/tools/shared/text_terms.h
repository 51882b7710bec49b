// How words become Xapian terms, for the indexer and for the server's
// queries and feedback alike: if the two drifted apart, queries and
// expansion would stop matching the index. The stemming language is chosen
// when indexing and recorded in the database.
#ifndef QUOR_TOOLS_SHARED_TEXT_TERMS_H
#define QUOR_TOOLS_SHARED_TEXT_TERMS_H

#include <xapian.h>

#include <optional>
#include <string>

constexpr const char *kDefaultLanguage = "english";
// The language name that turns stemming off.
constexpr const char *kNoStemming = "none";

// The stemmer of language (one of Xapian's languages, or "none"), or
// nothing when Xapian has no such language.
std::optional<Xapian::Stem> stemmerFor(const std::string &language);

// Xapian's stemming languages, space-separated.
std::string stemmingLanguages();

// The language database was indexed in (English for an index that predates
// the record), and recording it.
std::string languageOf(const Xapian::Database &database);
void recordLanguage(Xapian::WritableDatabase &database, const std::string &language);

// A term generator making the index's terms: each word, and its stem with
// the prefix 'Z' unless stemming is off; with positions when indexing.
Xapian::TermGenerator termGenerator(const Xapian::Stem &stemmer);

// A parser of keywords stemming as the index does.
Xapian::QueryParser queryParser(const Xapian::Stem &stemmer);

// Whether a term of a document stands for one of its words in relevance
// feedback: its stem, or the plain word when stemming is off (terms with
// an upper-case prefix name the file, not a word).
bool isWordTerm(const std::string &term, const Xapian::Stem &stemmer);

#endif
