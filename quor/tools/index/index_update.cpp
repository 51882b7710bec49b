// Indexing files into the database with English stemming and positions.
#include "quor/tools/index/index_update.h"

#include <xapian.h>

#include <map>

#include "quor/tools/index/text_check.h"
#include "quor/tools/shared/index_record.h"
#include "quor/tools/shared/collection.h"

namespace {

constexpr size_t kHeadlineBytes = 200;

// The records of the documents already indexed, by name.
std::map<std::string, IndexRecord> indexedRecords(const Xapian::Database &database) {
  std::map<std::string, IndexRecord> records;
  const std::string prefix = uniqueTermOf("");
  for (Xapian::TermIterator term = database.allterms_begin(prefix); term != database.allterms_end(prefix); ++term) {
    Xapian::PostingIterator posting = database.postlist_begin(*term);
    if (posting == database.postlist_end(*term)) continue;
    std::optional<IndexRecord> record = decodeRecord(database.get_document(*posting).get_data());
    // Data of another form is indexed again. A long name's term holds only
    // its start: the record holds the name.
    if (record)
      records[record->name] = *record;
    else
      records[(*term).substr(prefix.size())] = IndexRecord{};
  }
  return records;
}

bool unchanged(const IndexRecord &indexed, const std::string &root, const FoundFile &file) {
  return indexed.root == root && indexed.name == file.name && indexed.size == file.size &&
         indexed.modified == file.modified;
}

// The file made into a document, or the reason it cannot be indexed.
std::optional<Xapian::Document> documentOf(const std::string &root, const FoundFile &file, Xapian::TermGenerator &terms,
                                           std::string &reason) {
  if (file.size > kLargestIndexedFile) {
    reason = "larger than " + std::to_string(kLargestIndexedFile >> 20) + " MiB";
    return std::nullopt;
  }
  std::optional<FileSlice> slice = readInsideRoot(root, file.name, 0, kLargestIndexedFile + 1);
  if (!slice) {
    reason = "cannot be read";
    return std::nullopt;
  }
  if (static_cast<int64_t>(slice->bytes.size()) > kLargestIndexedFile) {
    reason = "larger than " + std::to_string(kLargestIndexedFile >> 20) + " MiB";
    return std::nullopt;
  }
  reason = whyNotText(slice->bytes);
  if (!reason.empty()) return std::nullopt;
  Xapian::Document document;
  terms.set_document(document);
  terms.index_text(slice->bytes);
  document.add_boolean_term(uniqueTermOf(file.name));
  // What was read, not what was listed: a file that changed in between is
  // described as indexed.
  document.set_data(encodeRecord({root, file.name, static_cast<int64_t>(slice->bytes.size()), slice->modified,
                                  headlineOf(slice->bytes, kHeadlineBytes)}));
  return document;
}

}  // namespace

bool updateIndex(const FolderListing &listing, const std::string &path, const IndexReports &reports,
                 IndexSummary &summary, std::string &error) {
  try {
    Xapian::WritableDatabase database(path, Xapian::DB_CREATE_OR_OPEN);
    std::map<std::string, IndexRecord> indexed = indexedRecords(database);
    Xapian::TermGenerator terms;
    terms.set_stemmer(Xapian::Stem(kStemLanguage));
    terms.set_stemming_strategy(Xapian::TermGenerator::STEM_SOME);
    size_t done = 0;
    for (const FoundFile &file : listing.files) {
      auto known = indexed.find(file.name);
      bool wasIndexed = known != indexed.end();
      if (wasIndexed && unchanged(known->second, listing.root, file)) {
        summary.unchanged++;
      } else {
        std::string reason;
        if (std::optional<Xapian::Document> document = documentOf(listing.root, file, terms, reason)) {
          database.replace_document(uniqueTermOf(file.name), *document);
          (wasIndexed ? summary.reindexed : summary.added)++;
        } else {
          reports.skipped(file.name, reason);
          summary.skipped++;
          if (wasIndexed) {
            database.delete_document(uniqueTermOf(file.name));
            summary.removed++;
          }
        }
      }
      if (wasIndexed) indexed.erase(known);
      if (++done % kProgressEvery == 0) reports.progress(done, listing.files.size(), summary);
    }
    for (const auto &[name, record] : indexed) {
      database.delete_document(uniqueTermOf(name));
      summary.removed++;
    }
    database.commit();
    summary.documents = database.get_doccount();
    return true;
  } catch (const Xapian::Error &failure) {
    error = "database " + path + ": " + failure.get_description();
    return false;
  }
}
