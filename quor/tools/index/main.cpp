// quor-index: builds or updates the search database of a folder of text files.
#include <cstdio>
#include <string>

#include "quor/tools/shared/folder_walk.h"
#include "quor/tools/index/index_update.h"
#include "quor/tools/index/options.h"

int main(int argc, char **argv) {
  std::string error;
  std::optional<IndexOptions> options = parseIndexOptions(argc, argv, error);
  if (!options) {
    std::fputs(kIndexUsage, error.empty() ? stdout : stderr);
    if (error.empty()) return 0;
    std::fprintf(stderr, "quor-index: %s\n", error.c_str());
    return 2;
  }
  size_t passedOver = 0;  // by the folder walk; the update counts the files it cannot index
  auto skipped = [&passedOver](const std::string &name, const std::string &reason) {
    std::fprintf(stderr, "quor-index: skipped %s: %s\n", name.c_str(), reason.c_str());
    passedOver++;
  };
  std::optional<FolderListing> listing = listFolder(options->root, skipped, error);
  if (!listing) {
    std::fprintf(stderr, "quor-index: %s\n", error.c_str());
    return 1;
  }
  IndexReports reports{skipped, [](size_t done, size_t total, const IndexSummary &soFar) {
                         std::fprintf(stderr, "quor-index: %zu of %zu files looked at (%zu added, %zu reindexed)\n",
                                      done, total, soFar.added, soFar.reindexed);
                       }};
  IndexSummary summary;
  size_t walkSkipped = passedOver;
  if (!updateIndex(*listing, options->index, reports, summary, error)) {
    std::fprintf(stderr, "quor-index: %s\n", error.c_str());
    return 1;
  }
  std::printf("quor-index: %s: %zu added, %zu reindexed, %zu removed, %zu unchanged, %zu skipped; %zu documents\n",
              options->index.c_str(), summary.added, summary.reindexed, summary.removed, summary.unchanged,
              walkSkipped + summary.skipped, summary.documents);
  return 0;
}
