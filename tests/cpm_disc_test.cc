// A CP/M CD-ROM of 1994 (tests/data/wccpm), laid out from its own index of
// every file (00-INDEX.TXT: each file's size and date, as sparse files) with
// its real FILES.BBS and DESCRIPT.ION files at their paths, run plain, with
// --describe and with --columns=auto, and once more from per-directory
// 00-INDEX.TXT lists cut from the disc's index (the Simtel style: size,
// date, text, "|" lines, headings). Each run writes its count of entries and
// of what it left out by cause, and no line of a description stands under
// an entry other than the one its words were written for.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cd_and_bbs.h"
#include "datafiles/file_area_record.h"
#include "doubles/host_files.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(VORN_SOURCE_DIR) + "/tests/data/wccpm";

// Directory ("BEEHIVE/BASIC", upper case) -> its files' names -> a value.
template <typename T>
using ByDirectory = std::map<std::string, std::map<std::string, T>>;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::vector<std::string> Split(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t stop = text.find(end, at);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(at, stop - at));
    at = stop + end.size();
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (const std::string& word : Split(line, " ")) {
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// Text as compared: control bytes out, a TAB a blank, runs of blanks one.
std::string Plain(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') c = ' ';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  return out;
}

struct DiscFile {
  uint64_t size = 0;
  int year = 0, month = 0, day = 0;
  bool has_text = false;  // the index describes it
};

// The disc's index: its blocks by directory, and each file of them.
struct DiscIndex {
  ByDirectory<DiscFile> files;
  std::map<std::string, std::string> blocks;  // each directory's block, its heading first
};

std::string DirectoryOf(const std::string& path_line) {
  std::string dir = Upper(path_line.substr(7));
  for (char& c : dir) {
    if (c == '\\') c = '/';
  }
  return dir;
}

// The index: a title and "path: \dir" head each directory's block, whose
// file lines are name, size, mm-dd-yy and the description, more of it on
// "|" lines below.
DiscIndex ReadIndex() {
  DiscIndex index;
  std::map<std::string, DiscFile>* files = nullptr;
  DiscFile* file = nullptr;
  std::string* block = nullptr;
  const std::vector<std::string> lines = Split(ReadHostFile(kSample + "/00-INDEX.TXT"), "\r\n");
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (i + 1 < lines.size() && lines[i + 1].starts_with("path: \\")) {
      block = &index.blocks[DirectoryOf(lines[i + 1])];
      files = &index.files[DirectoryOf(lines[i + 1])];
    }
    if (block != nullptr) *block += line + "\r\n";
    std::vector<std::string> words = Words(line);
    if (file != nullptr && line.starts_with(" ") && words.size() > 1 && words[0] == "|") {
      file->has_text = true;
    }
    if (files == nullptr || line.empty() || line[0] == ' ' || words.size() < 3) continue;
    const std::string& date = words[2];
    // Some dates are of the year 102.
    if (words[1].find_first_not_of("0123456789") != std::string::npos || date.size() < 8 ||
        date.size() > 9 || date[2] != '-') {
      continue;
    }
    file = &(*files)[Upper(words[0])];
    *file = {std::stoull(words[1]), 1900 + std::stoi(date.substr(6)), std::stoi(date.substr(0, 2)),
             std::stoi(date.substr(3, 2)), words.size() > 3};
  }
  return index;
}

// Each file's own text from `list`: every entry line naming it and the
// lines under each, as Plain text.
void AddSourceText(const std::string& list, std::map<std::string, std::string>* files) {
  std::string* text = nullptr;
  for (const std::string& line : Split(list, "\n")) {
    if (!line.empty() && line[0] != ' ' && line[0] != '\t') {
      std::vector<std::string> words = Words(Plain(line));
      text = words.empty() ? nullptr : &(*files)[Upper(words[0])];
    }
    if (text != nullptr) *text += Plain(line) + "\n";
  }
}

// The text each file's entries in its directory's FILES.BBS, DESCRIPT.ION
// and index block give it.
ByDirectory<std::string> SourceTexts(const DiscIndex& index) {
  ByDirectory<std::string> texts;
  const fs::path disc = kSample + "/disc";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(disc)) {
    std::string name = entry.path().filename().string();
    if (name != "FILES.BBS" && name != "DESCRIPT.ION") continue;
    AddSourceText(ReadHostFile(entry.path()),
                  &texts[fs::relative(entry.path().parent_path(), disc).generic_string()]);
  }
  for (const auto& [dir, block] : index.blocks) AddSourceText(block, &texts[dir]);
  return texts;
}

class CpmDiscTest : public CdAndBbsTest {
 protected:
  static void SetUpTestSuite() {
    index_ = new DiscIndex(ReadIndex());
    disc_ = &index_->files;
    sources_ = new ByDirectory<std::string>(SourceTexts(*index_));
  }
  static void TearDownTestSuite() {
    delete index_;
    delete sources_;
  }

  CpmDiscTest() {
    for (const auto& [dir, files] : *disc_) {
      for (const auto& [name, file] : files) {
        tree_.MakeFile("cd/" + dir + "/" + name, file.size, file.year, file.month, file.day);
      }
    }
    fs::copy(kSample + "/disc", tree_.Path("cd"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  // Runs with `options`; the run's summary line, checking every list.
  // *names: each area's name by its directory.
  std::string RunAndCheck(std::vector<std::string> options, size_t* entries,
                          std::map<std::string, std::string>* names);
  void CheckList(const std::string& dir, const std::string& list, size_t* entries);

  static DiscIndex* index_;
  static ByDirectory<DiscFile>* disc_;
  static ByDirectory<std::string>* sources_;
};

DiscIndex* CpmDiscTest::index_ = nullptr;
ByDirectory<DiscFile>* CpmDiscTest::disc_ = nullptr;
ByDirectory<std::string>* CpmDiscTest::sources_ = nullptr;

std::string CField(const std::string& record, size_t offset) {
  std::string field = record.substr(offset, 80);
  return field.substr(0, field.find('\0'));
}

std::string CpmDiscTest::RunAndCheck(std::vector<std::string> options, size_t* entries,
                                     std::map<std::string, std::string>* names) {
  options.insert(options.end(), {"/A10", "/G2", "/PD:", "/NC:\\CDLIST\\W"});
  ProcessResult result = Run(options);
  EXPECT_EQ(result.status, 0) << result.err;
  *entries = 0;
  const std::string config = Config();
  for (size_t at = 0; at + kFileAreaRecordSize <= config.size(); at += kFileAreaRecordSize) {
    std::string record = config.substr(at, kFileAreaRecordSize);
    std::string dir = CField(record, FileAreaRecordLayout::kFileDir.at);
    std::string list = CField(record, FileAreaRecordLayout::kListFile.at);
    (*names)[dir] = CField(record, FileAreaRecordLayout::kAreaName.at);
    dir = dir.substr(3, dir.size() - 4);  // "D:\A\B\" -> "A\B"
    for (char& c : dir) {
      if (c == '\\') c = '/';
    }
    CheckList(dir, tree_.ReadFile("bbs/CDLIST/" + list.substr(list.rfind('\\') + 1)), entries);
  }
  for (const std::string& line : Split(result.err, "\n")) {
    if (line.find(" entries written") != std::string::npos) return line;
  }
  return result.err;
}

// Every entry names a file of the directory with its size; each of its
// lines is words its own sources give it.
void CpmDiscTest::CheckList(const std::string& dir, const std::string& list, size_t* entries) {
  const std::map<std::string, DiscFile>& files = (*disc_)[dir];
  const std::map<std::string, std::string>& sources = (*sources_)[dir];
  std::string name;
  for (const std::string& line : Split(list, "\r\n")) {
    ASSERT_LE(line.size(), 80u) << dir << ": " << line;
    std::string text;
    if (line.starts_with(" +")) {
      ASSERT_FALSE(name.empty()) << dir << ": a list that opens with " << line;
      text = line.substr(2);
    } else {
      ++*entries;
      name = line.substr(0, line.find(' '));
      auto file = files.find(name);
      ASSERT_NE(file, files.end()) << dir << ": " << line;
      std::string size = std::to_string(file->second.size);
      EXPECT_EQ(line.substr(13, 8), std::string(8 - size.size(), ' ') + size) << line;
      text = line.size() > 36 ? line.substr(36) : "";
    }
    text = Plain(text);
    const bool blank = text.empty() || text == " ";
    if (blank && !line.starts_with(" +")) continue;
    auto source = sources.find(name);
    ASSERT_NE(source, sources.end()) << dir << ": " << name << " has no text of its own: " << line;
    // A blank line under an entry is one of its own blank lines.
    const std::string own = blank ? "\n\n" : text.substr(text[0] == ' ');
    EXPECT_TRUE(source->second.find(own) != std::string::npos ||
                (blank && source->second.find("\n \n") != std::string::npos))
        << dir << ": under " << name << ": " << line;
  }
}

TEST_F(CpmDiscTest, EveryEntryKeepsItsOwnText) {
  const std::string names = "--area-names=file:" + kSample + "/DIRS.TXT";
  const std::string index_names = "--area-names=file:" + kSample + "/00-INDEX.TXT";
  const std::string left =
      " list lines over 480 characters (cut), 353 areas with no entry and 22 "
      "directories without a list";
  struct Case {
    std::vector<std::string> options;
    std::string summary;
    size_t entries;
    std::string dir;  // an area and the name it is given
    std::string name;
  };
  const Case cases[] = {
      {{names},
       "602 areas made, 8261 entries written; 1 listed file not found, 11577 entries without a "
       "description, 16" +
           left,
       8261,
       "D:\\BEEHIVE\\",
       "Beehive BBS Files"},
      // Every listed file that is there.
      {{"--describe", index_names},
       "602 areas made, 19838 entries written; 1 listed file not found, 16 list lines over 480 "
       "characters (cut), 2 areas with no entry and 22 directories without a list",
       19838,
       "D:\\BEEHIVE\\BASIC\\",
       "Basic Beehive files"},
      // A size and date that start a few lists' text are taken out.
      {{"--columns=auto"},
       "602 areas made, 8258 entries written; 1 listed file not found, 11580 entries without a "
       "description, 16" +
           left,
       8258,
       "D:\\BEEHIVE\\",
       "BEEHIVE"},
  };
  for (const Case& c : cases) {
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    fs::remove_all(tree_.Path("bbs/CDLIST"));
    tree_.MakeDirectory("bbs/CDLIST");
    size_t entries = 0;
    std::map<std::string, std::string> area_names;
    std::string summary = RunAndCheck(c.options, &entries, &area_names);
    EXPECT_EQ(summary, "vorn: " + c.summary) << c.options[0];
    EXPECT_EQ(entries, c.entries) << summary;
    EXPECT_EQ(area_names[c.dir], c.name) << c.options[0];
  }
}

// The Simtel style: each directory's own 00-INDEX.TXT, its title, path and
// column headings above the files, read by its columns. Every file it
// describes is written, every other one counted without a description, and
// no heading is taken for a file not found. Every seventh described file is
// taken off the disc: its "|" lines go with it.
TEST_F(CpmDiscTest, PerDirectoryIndexesReadByTheirColumns) {
  size_t described = 0;
  size_t undescribed = 0;
  size_t removed = 0;
  for (const auto& [dir, block] : index_->blocks) {
    tree_.WriteFile("cd/" + dir + "/00-INDEX.TXT", block);
    for (const auto& [name, file] : index_->files.at(dir)) {
      if (!file.has_text) {
        ++undescribed;
      } else if (++described % 7 == 0) {
        fs::remove(tree_.Path("cd/" + dir + "/" + name));
        ++removed;
      }
    }
  }
  size_t entries = 0;
  std::map<std::string, std::string> names;
  std::string summary = RunAndCheck({"--columns=auto", "/F00-INDEX.TXT"}, &entries, &names);
  EXPECT_EQ(entries, described - removed) << summary;
  EXPECT_NE(summary.find(" " + std::to_string(entries) + " entries written; " +
                         std::to_string(removed) + " listed files not found, " +
                         std::to_string(undescribed) + " entries without a description"),
            std::string::npos)
      << summary;
}

}  // namespace
}  // namespace vorn::testing
