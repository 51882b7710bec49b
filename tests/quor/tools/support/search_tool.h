// quor-search run in a temporary folder of its own, against quor-server
// child processes, with the source description files it reads.
#ifndef TESTS_QUOR_TOOLS_SUPPORT_SEARCH_TOOL_H
#define TESTS_QUOR_TOOLS_SUPPORT_SEARCH_TOOL_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quor/tools/support/processes.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"

const std::string kSamples = std::string(PROJECT_SOURCE_DIR) + "/samples/quor";

class SearchTool : public ::testing::Test {
 protected:
  // A source description file naming the port and database.
  std::string source(const std::string &name, int port, const std::string &database,
                     const std::string &host = "127.0.0.1") {
    std::filesystem::path path = folder_.path / name;
    std::ofstream(path) << "(:source\n   :version 3\n   :ip-name \"" << host << "\"\n   :tcp-port " << port
                        << "\n   :database-name \"" << database << "\"\n)\n";
    return path.string();
  }

  processes::Result search(std::vector<std::string> args) {
    args.insert(args.begin(), processes::toolPath("quor-search"));
    return processes::run(args, folder_.path.string());
  }

  // quor-search with these shell words, then the rest of a shell command
  // (redirections, a pipe), run in the folder.
  ShellResult searchThroughShell(const std::string &words, const std::string &rest) {
    return runShell("cd '" + folder_.path.string() + "' && '" + processes::toolPath("quor-search") + "' " + words +
                    " " + rest);
  }

  // The fields of each tab-separated line of text.
  static std::vector<std::vector<std::string>> tsvRows(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      rows.push_back(fields);
    }
    return rows;
  }

  // The headlines of a search printed with --tsv, rank order.
  std::vector<std::string> headlines(std::vector<std::string> args) {
    args.push_back("--tsv");
    processes::Result result = search(args);
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> found;
    for (const std::vector<std::string> &row : tsvRows(result.out)) found.push_back(row.size() == 8 ? row[7] : "");
    return found;
  }

  TempFolder folder_;
};

#endif
