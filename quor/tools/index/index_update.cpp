// Indexing files into the database with stemming and positions.
#include "quor/tools/index/index_update.h"

#include <xapian.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "quor/tools/shared/confined_file.h"
#include "quor/tools/shared/headline.h"
#include "quor/tools/shared/index_record.h"
#include "quor/tools/shared/printable_name.h"
#include "quor/tools/shared/text_terms.h"

namespace {

// Larger files are passed over: a text this big is not read whole into memory.
constexpr int64_t kLargestIndexedFile = 64 << 20;

// The records of the documents already indexed, by name.
std::map<std::string, IndexRecord> indexedRecords(const Xapian::Database &database) {
  std::map<std::string, IndexRecord> records;
  // Asking for the term of an empty name yields the bare prefix, which limits the walk to name
  // terms and is cut off again below.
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

// The root is compared too, so the same relative name under another folder counts as changed. The
// empty record that stands for undecodable data names no file and therefore fails here, which gets
// its file indexed again.
bool unchanged(const IndexRecord &indexed, const std::string &root, const FoundFile &file) {
  return indexed.root == root && indexed.name == file.name && indexed.size == file.size &&
         indexed.modified == file.modified;
}

std::string tooLarge() { return "larger than " + std::to_string(kLargestIndexedFile >> 20) + " MiB"; }

// The file made into a document, or the reason it cannot be indexed.
std::optional<Xapian::Document> documentOf(const std::string &root, const FoundFile &file, Xapian::TermGenerator &terms,
                                           TextEncoding &read, std::string &reason) {
  if (file.size > kLargestIndexedFile) {
    reason = tooLarge();
    return std::nullopt;
  }
  // Cleared so that a nonzero value after a failed read comes from that read; zero then selects
  // the "no longer a regular file" wording.
  errno = 0;
  // Asks for one byte more than the limit, 67108865 instead of 67108864, so that a file that grew
  // after it was listed shows up as too large instead of being indexed cut short.
  std::optional<FileSlice> slice = readInsideRoot(root, file.name, 0, kLargestIndexedFile + 1);
  if (!slice) {
    reason = std::string("cannot be read: ") + (errno != 0 ? std::strerror(errno) : "no longer a regular file");
    return std::nullopt;
  }
  if (static_cast<int64_t>(slice->bytes.size()) > kLargestIndexedFile) {
    reason = tooLarge();
    return std::nullopt;
  }
  // A zero byte marks the file as binary: the bytes "ab", zero, "c" are refused with offset 2.
  // UTF-16 text in Latin letters is refused by this as well.
  if (size_t zero = slice->bytes.find('\0'); zero != std::string::npos) {
    reason = "binary (holds a zero byte at offset " + std::to_string(zero) + ")";
    return std::nullopt;
  }
  read = encodingOf(slice->bytes);
  // UTF-8 bytes are moved, not copied, so slice->bytes must not be used after this line; the size
  // and time in slice stay valid for the record.
  std::string text = read == TextEncoding::kUtf8 ? std::move(slice->bytes) : utf8Of(slice->bytes, read);
  Xapian::Document document;
  // A Xapian document is a shared handle, so the words indexed through the generator land in this
  // document. It must be set before index_text, as one generator serves all files.
  terms.set_document(document);
  terms.index_text(text);
  // This term is the document's key: replacing and deleting find the document by it.
  document.add_boolean_term(uniqueTermOf(file.name));
  // What was read, not what was listed: a file that changed in between is
  // described as indexed.
  document.set_data(encodeRecord({root, file.name, slice->size, slice->modified, read, headlineOf(text)}));
  return document;
}

// The language to index in, and whether the database's documents were
// stemmed in another.
std::string languageFor(const Xapian::WritableDatabase &database, const std::string &asked, bool &changed) {
  std::string recorded = languageOf(database);
  // An empty database has nothing to stem again. With ten documents in english, asking for german
  // gives true, while asking for english or for nothing gives false.
  changed = !asked.empty() && asked != recorded && database.get_doccount() > 0;
  return asked.empty() ? recorded : asked;
}

}  // namespace

// The map of indexed records doubles as a checklist: each listed file is crossed off once handled,
// and what is left over at the end no longer has a file and is deleted.
bool updateIndex(const std::vector<FoundFile> &files, const IndexTarget &target, const IndexReports &reports,
                 IndexSummary &summary, std::string &error) {
  try {
    Xapian::WritableDatabase database(target.path, Xapian::DB_CREATE_OR_OPEN);
    bool restem = false;
    summary.language = languageFor(database, target.language, restem);
    // The language may come from the database instead of the command line, so it can be one this
    // Xapian does not know.
    std::optional<Xapian::Stem> stemmer = stemmerFor(summary.language);
    if (!stemmer) {
      error =
          "database " + printableName(target.path) + " is stemmed in " + summary.language + ", which this Xapian lacks";
      return false;
    }
    std::map<std::string, IndexRecord> indexed = indexedRecords(database);
    Xapian::TermGenerator terms = termGenerator(*stemmer);
    size_t done = 0;
    for (const FoundFile &file : files) {
      auto known = indexed.find(file.name);
      bool wasIndexed = known != indexed.end();
      if (wasIndexed && !restem && unchanged(known->second, target.root, file)) {
        summary.unchanged++;
      } else {
        std::string reason;
        TextEncoding read = TextEncoding::kUtf8;
        if (std::optional<Xapian::Document> document = documentOf(target.root, file, terms, read, reason)) {
          // Replaces the document holding this term, or adds a new one when there is none, so both
          // cases share the call.
          database.replace_document(uniqueTermOf(file.name), *document);
          (wasIndexed ? summary.reindexed : summary.added)++;
          if (read == TextEncoding::kWindows1252) summary.windows1252++;
          reports.changed(file.name, wasIndexed ? Change::kReindexed : Change::kAdded, read);
        } else {
          reports.skipped(file.name, reason);
          summary.skipped++;
          // The file still exists but can no longer be indexed, so its old document goes; it
          // counts as both skipped and removed.
          if (wasIndexed) {
            database.delete_document(uniqueTermOf(file.name));
            summary.removed++;
            reports.changed(file.name, Change::kRemoved, read);
          }
        }
      }
      // Done for skipped files too, or the loop below would delete and count them a second time.
      // The iterator is not used after this.
      if (wasIndexed) indexed.erase(known);
      if (++done % kProgressEvery == 0) reports.progress(done, files.size(), summary);
    }
    for (const auto &[name, record] : indexed) {
      database.delete_document(uniqueTermOf(name));
      summary.removed++;
      reports.changed(name, Change::kRemoved, record.encoding);
    }
    recordLanguage(database, summary.language);
    // Committed explicitly so that a write failure is thrown here and reported; the database's
    // destructor would swallow it.
    database.commit();
    summary.documents = database.get_doccount();
    return true;
  } catch (const Xapian::Error &failure) {
    error = "database " + printableName(target.path) + ": " + failure.get_description();
    return false;
  }
}
