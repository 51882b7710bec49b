// quor-index as a user runs it: its command line, exit codes and messages,
// what it leaves out of an index and how it reads texts that are not UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "quor/tools/support/processes.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the quor-index program as a child process and checks its exit status, standard output and
// messages. Tests put files under root_, call run() or index(), and compare what comes back. The
// database in store_ outlives each call, so a second run in the same test meets the index the
// first one left; the counts of unchanged, reindexed and removed files rest on that order. The
// statuses expected are 0 for success, 1 for a job that failed and 2 for a bad command line.
class IndexTool : public ::testing::Test {
 protected:
  // quor-index with these arguments, run in the store folder.
  processes::Result run(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {processes::toolPath("quor-index")};
    argv.insert(argv.end(), args.begin(), args.end());
    // The program starts in store_, so "--index db" and db() mean the same database, and "--root
    // ." means the store folder, not root_.
    return processes::run(argv, store_.path);
  }

  // quor-index over the root into the database db of the store, with more
  // options.
  processes::Result index(const std::vector<std::string> &options = {}) {
    std::vector<std::string> args = {"--root", root_.path.string(), "--index", db()};
    args.insert(args.end(), options.begin(), options.end());
    return run(args);
  }

  std::string db() const { return (store_.path / "db").string(); }

  TempFolder root_;
  TempFolder store_;
};

bool holds(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Every line of a program's messages starts with its name.
void expectEveryLineNamed(const std::string &messages) {
  // An empty line fails, since it lacks the name, while empty messages pass. A raw line break
  // inside a file's name would leave a second line without the name and fail here.
  std::istringstream lines(messages);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.starts_with("quor-index: ")) << line;
}

TEST_F(IndexTool, RefusesBadUsageSayingWhatWasWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The message names the exact part that is wrong: in -vq the v is accepted and only -q is
  // reported, and after -- even --index counts as a plain argument. The klingon message is
  // compared only up to the list of languages, which depends on the library.
  const Case cases[] = {
      {{}, "--root and --index are required"},
      {{"--root=."}, "--root and --index are required"},
      {{"--root", ".", "--index", "x", "--colour", "red"}, "unknown option --colour"},
      {{"--root", ".", "--index", "x", "--colour=red"}, "unknown option --colour"},
      {{"-r", ".", "-i", "x", "-vq"}, "unknown option -q"},
      {{"--root"}, "option --root needs a value"},
      {{"-i", "x", "-r"}, "option -r needs a value"},
      {{"--root", ".", "--index", "x", "--verbose=yes"}, "option --verbose takes no value"},
      {{"--root", ".", "--index", "x", "--language", "klingon"}, "unknown language klingon (Xapian stems "},
      {{"--root", ".", "--index", "x", "more"}, "unexpected argument more"},
      {{"--root", ".", "--", "--index", "x"}, "unexpected argument --index"},
  };
  for (const Case &c : cases) {
    processes::Result result = run(c.args);
    SCOPED_TRACE(result.err);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.starts_with("quor-index: " + c.message));
    EXPECT_TRUE(holds(result.err, " (see quor-index --help)\n"));
    expectEveryLineNamed(result.err);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(IndexTool, AcceptsEveryFormOfTheOptions) {
  writeFile(root_.path / "a.txt", "Alpha\nwords\n");
  const std::string root = root_.path.string();
  // -idb carries its value in the same word, -vr joins a switch with an option whose value is the
  // next word, and a closing -- with nothing after it is accepted.
  const std::vector<std::string> forms[] = {
      {"--root", root, "--index", "db"},
      {"--root=" + root, "--index=db"},
      {"-r", root, "-idb"},
      {"-vr", root, "-i", "db"},
      {"--index", "db", "--language=none", "--root", root, "--"},
  };
  for (const std::vector<std::string> &form : forms) {
    // Each form must build the index anew: with the previous form's database still there, a.txt
    // would not be counted as added.
    fs::remove_all(store_.path / "db");
    processes::Result result = run(form);
    SCOPED_TRACE(result.err);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(holds(result.out, "1 added, 0 reindexed")) << result.out;
  }
}

TEST_F(IndexTool, HelpAndVersionGoToStandardOutput) {
  struct Case {
    std::string option;
    std::string starts;
  };
  const Case cases[] = {{"-h", "Usage: quor-index "},
                        {"--help", "Usage: quor-index "},
                        {"-V", "quor-index "},
                        {"--version", "quor-index "}};
  for (const Case &c : cases) {
    processes::Result result = run({c.option});
    SCOPED_TRACE(c.option);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with(c.starts)) << result.out;
    EXPECT_EQ(result.err, "");
  }
  EXPECT_TRUE(holds(run({"--help"}).out, "--exclude=PATTERN"));
  EXPECT_TRUE(holds(run({"--version"}).out, "(Xapian 1."));
}

TEST_F(IndexTool, FailsWithTheSystemsReasonWhenItCannotDoTheJob) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The second case has an existing root, so only the database can fail. A folder cannot be made
  // under /proc whatever rights the user has, so the result is the same for root.
  const Case cases[] = {
      {{"--root", "/no/such/folder", "--index", "db"},
       "quor-index: cannot open the folder /no/such/folder: No such file or directory"},
      {{"--root", ".", "--index", "/proc/no/such/db"}, "quor-index: database /proc/no/such/db"},
  };
  for (const Case &c : cases) {
    processes::Result result = run(c.args);
    SCOPED_TRACE(result.err);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with(c.message));
  }
}

TEST_F(IndexTool, AnOutputThatCannotBeWrittenIsAFailure) {
  writeFile(root_.path / "a.txt", "Alpha\n");
  const std::vector<std::string> commands[] = {
      {"--help"}, {"--version"}, {"--root", root_.path.string(), "--index", db()}};
  for (const std::vector<std::string> &args : commands) {
    // The shell sends the program's standard output to a full device.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full",
                                     processes::toolPath("quor-index")};
    // With sh -c, the first word after the script becomes $0, here the tool's path, and the words
    // appended here become "$@", each kept whole. exec puts the tool in the shell's place, so the
    // status is the tool's own.
    argv.insert(argv.end(), args.begin(), args.end());
    processes::Result result = processes::run(argv);
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quor-index: cannot write the output: No space left on device\n");
  }
}

TEST_F(IndexTool, TextsThatAreNotUtf8AreReadAsWindows1252) {
  writeFile(root_.path / "utf8.txt", "Caf\xc3\xa9\n");
  writeFile(root_.path / "latin1.txt", "Caf\xe9 cr\xe8me\n");
  writeFile(root_.path / "cp1252.txt", "\x93Quoted\x94 \x80 5\n");
  // The length is given because the zero byte would otherwise end the string: GIF89a fills offsets
  // 0 to 5, the zero is at 6 and 0xE9 at 7, eight bytes in all.
  writeFile(root_.path / "binary.bin", std::string("GIF89a\0\xe9", 8));
  processes::Result result = index({"--verbose"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(holds(result.out,
                    "3 added, 0 reindexed, 0 removed, 0 unchanged, 1 skipped; 3 documents "
                    "(stemmed in english, 2 read as Windows-1252)"))
      << result.out;
  struct Case {
    const char *line;
    bool shown;
  };
  const Case cases[] = {{"added latin1.txt (read as Windows-1252)\n", true},
                        {"added cp1252.txt (read as Windows-1252)\n", true},
                        {"added utf8.txt\n", true},
                        {"skipped binary.bin: binary (holds a zero byte at offset 6)\n", true}};
  for (const Case &c : cases) EXPECT_EQ(holds(result.err, std::string("quor-index: ") + c.line), c.shown) << c.line;
  // The second run finds the three texts unchanged, so its summary no longer counts any as read in
  // Windows-1252. The binary file is skipped again, since it never became a document.
  EXPECT_TRUE(holds(index().out,
                    "0 added, 0 reindexed, 0 removed, 3 unchanged, 1 skipped; 3 documents "
                    "(stemmed in english)"));
}

TEST_F(IndexTool, TheLanguageIsRecordedAndKeptUntilAnotherIsAsked) {
  writeFile(root_.path / "a.txt", "Repas\nNous allons manger.\n");
  writeFile(root_.path / "b.txt", "Dessert\nUne tarte.\n");
  struct Case {
    std::vector<std::string> options;
    const char *summary;
  };
  // The order matters, as each run starts from the index the one before it left. The texts stay
  // the same, so reindexing comes from the language alone: no option keeps french, and asking for
  // french again changes nothing.
  const Case cases[] = {
      {{}, "2 added, 0 reindexed, 0 removed, 0 unchanged, 0 skipped; 2 documents (stemmed in english)"},
      {{"--language", "french"},
       "0 added, 2 reindexed, 0 removed, 0 unchanged, 0 skipped; 2 documents (stemmed in french)"},
      {{}, "0 added, 0 reindexed, 0 removed, 2 unchanged, 0 skipped; 2 documents (stemmed in french)"},
      {{"-l", "french"}, "0 added, 0 reindexed, 0 removed, 2 unchanged, 0 skipped; 2 documents (stemmed in french)"},
      {{"-l", "none"}, "0 added, 2 reindexed, 0 removed, 0 unchanged, 0 skipped; 2 documents (not stemmed)"},
  };
  for (const Case &c : cases) {
    processes::Result result = index(c.options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(holds(result.out, c.summary)) << result.out;
  }
}

TEST_F(IndexTool, ExcludedEntriesAreLeftOutAndRemovedFromTheIndex) {
  const char *files[] = {"a.txt", "notes/b.txt", "notes/c.log", "build/d.txt", "deep/build/e.txt"};
  for (const char *name : files) writeFile(root_.path / name, "Text\nwords\n");
  struct Case {
    std::vector<std::string> patterns;
    std::vector<std::string> leftOut;  // as the walk names them
    size_t removed;                    // files under them
  };
  // A bare name such as build matches at any depth. A closing slash limits a pattern to folders,
  // so a.txt/ leaves the file a.txt in. An excluded folder is reported once and its files are not
  // named, so "*" gives four messages but removes all five files.
  const Case cases[] = {
      {{"*.log"}, {"notes/c.log"}, 1},
      {{"build"}, {"build", "deep/build"}, 2},
      {{"notes/*.txt"}, {"notes/b.txt"}, 1},
      {{"*.log", "build"}, {"notes/c.log", "build", "deep/build"}, 3},
      {{"build/"}, {"build", "deep/build"}, 2},
      {{"deep/build/", "a.txt/"}, {"deep/build"}, 1},
      {{"*"}, {"a.txt", "notes", "build", "deep"}, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.patterns[0]);
    // Each case starts from a fresh index of all five files, so removed and unchanged add up to 5:
    // "*.log" with "build" gives 3 and 2.
    fs::remove_all(db());
    ASSERT_EQ(index().status, 0);
    std::vector<std::string> options = {"--verbose"};
    for (const std::string &pattern : c.patterns) options.insert(options.end(), {"--exclude", pattern});
    processes::Result result = index(options);
    EXPECT_EQ(result.status, 0);
    for (const std::string &name : c.leftOut) EXPECT_TRUE(holds(result.err, "left out " + name + ": excluded by "));
    EXPECT_TRUE(holds(
        result.out, std::to_string(c.removed) + " removed, " + std::to_string(5 - c.removed) + " unchanged, 0 skipped"))
        << result.out;
  }
}

TEST_F(IndexTool, AnIndexUnderTheRootIsNeverIndexed) {
  writeFile(root_.path / "a.txt", "Alpha\n");
  std::string inside = (root_.path / "db").string();
  std::string other = (root_.path / "old" / "db").string();
  fs::create_directories(root_.path / "old");
  ASSERT_EQ(run({"--root", root_.path.string(), "--index", other}).status, 0);
  // The first pass creates db and adds a.txt, so 0 are unchanged; the second starts with db
  // already under the root and must find 1 unchanged and still 1 document. The counter hides the
  // method run, hence this->run.
  for (int run = 0; run < 2; run++) {
    processes::Result result = this->run({"--root", root_.path.string(), "--index", inside});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(holds(result.out, "0 removed, " + std::to_string(run) + " unchanged, 0 skipped; 1 documents"))
        << result.out;
  }
  processes::Result verbose = run({"-v", "--root", root_.path.string(), "--index", inside});
  EXPECT_TRUE(holds(verbose.err, "quor-index: left out db: a Xapian database\n"));
  EXPECT_TRUE(holds(verbose.err, "quor-index: left out old/db: a Xapian database\n"));
}

TEST_F(IndexTool, NamesAreEscapedSoThatEachMessageIsOneLine) {
  struct Case {
    std::string name;
    std::string shown;
  };
  // The backslash is doubled so that an escape cannot be confused with a name that really holds a
  // backslash and an n. A lone 0xE9 is not valid UTF-8, and 0xC2 0x9B is valid but encodes a
  // control character, so both are escaped; a printable é is shown as it is.
  const Case cases[] = {
      {"line\nbreak.txt", "skipped line\\nbreak.txt: its name holds a line break"},
      {"colour\x1b[31m.txt", "added colour\\x1B[31m.txt"},
      {"tab\tand\\slash.txt", "added tab\\tand\\\\slash.txt"},
      {"latin\xe9.txt", "added latin\\xE9.txt"},
      {"control\xc2\x9b.txt", "added control\\xC2\\x9B.txt"},
      {"caf\xc3\xa9.txt", "added caf\xc3\xa9.txt"},
  };
  for (const Case &c : cases) writeFile(root_.path / c.name, "Text\n");
  processes::Result result = index({"--verbose"});
  EXPECT_EQ(result.status, 0);
  for (const Case &c : cases) EXPECT_TRUE(holds(result.err, "quor-index: " + c.shown + "\n")) << c.shown;
  expectEveryLineNamed(result.err);
}

}  // namespace
