// One configuration of stemming for indexer and server.
#include "quor/tools/shared/text_terms.h"

namespace {

// Keeps the stemming language as database metadata and builds the term generator and the query
// parser from a stemmer with matching strategies, so that queries produce the terms the index
// holds.
constexpr const char *kLanguageKey = "quor-index:language";
constexpr char kStemmedPrefix = 'Z';

}  // namespace

std::optional<Xapian::Stem> stemmerFor(const std::string &language) {
  try {
    return Xapian::Stem(language);
  } catch (const Xapian::InvalidArgumentError &) {
    // Only an unknown language becomes nothing; other Xapian errors reach the caller.
    return std::nullopt;
  }
}

std::string stemmingLanguages() { return Xapian::Stem::get_available_languages(); }

std::string languageOf(const Xapian::Database &database) {
  std::string language = database.get_metadata(kLanguageKey);
  // Xapian returns an empty string for a key that was never set.
  return language.empty() ? kDefaultLanguage : language;
}

void recordLanguage(Xapian::WritableDatabase &database, const std::string &language) {
  database.set_metadata(kLanguageKey, language);
}

Xapian::TermGenerator termGenerator(const Xapian::Stem &stemmer) {
  Xapian::TermGenerator generator;
  generator.set_stemmer(stemmer);
  generator.set_stemming_strategy(Xapian::TermGenerator::STEM_SOME);
  return generator;
}

Xapian::QueryParser queryParser(const Xapian::Stem &stemmer) {
  Xapian::QueryParser parser;
  parser.set_stemmer(stemmer);
  // Pairs with the generator's STEM_SOME: stemmed query words look for the 'Z' terms, while
  // phrases use the unstemmed ones, which carry the positions.
  parser.set_stemming_strategy(Xapian::QueryParser::STEM_SOME);
  return parser;
}

bool isWordTerm(const std::string &term, const Xapian::Stem &stemmer) {
  if (term.empty()) return false;
  // With stemming on, a word is indexed both plain and stemmed; taking only the stem avoids
  // counting it twice.
  if (!stemmer.is_none()) return term[0] == kStemmedPrefix;
  // The generator lower-cases words, so "notes" passes and "Qnotes.txt" does not.
  return term[0] < 'A' || term[0] > 'Z';
}
