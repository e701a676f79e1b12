/*
 * Turns the text of a DOSBox configuration into a list of drives and a list of notes on what was
 * not mapped. ParseDosboxConfig walks the text line by line, tracks whether it is inside
 * [autoexec], and hands the lines of that section to one Parser. The Parser splits a line into
 * words, sorts them into arguments and options, and adds a drive or a note to its result. It
 * remembers the letters taken so far, so lines must reach it in file order. ReadDosboxConfig adds
 * the reading of the file and finds the directory that relative paths start from.
 */
#include "control/dosbox_config.h"

#include <map>
#include <set>

#include "platform/dos/dos_name.h"
#include "platform/dos/quoted_words.h"
#include "platform/host_files/host_path_syntax.h"
#include "platform/host_files/whole_host_file.h"

namespace vorn {

namespace {

// More than any configuration holds; a larger file is not one.
constexpr size_t kMaxConfig = 1 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The result is a view into `text`, not a copy. The carriage return is among the blanks so that
// lines ending in CR LF read like those ending in LF.
std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 sequences stay as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// A mount line taken apart: the words that are not options, and the
// options with their values ("-t cdrom" as "t" and "cdrom").
struct MountLine {
  // In order: the drive letter, the path, then any further images.
  std::vector<std::string> arguments;
  std::string type;
  bool unmount = false;
};

MountLine SplitMountLine(const std::vector<std::string>& words) {
  // The options of mount and imgmount that take a value.
  static const std::set<std::string> kWithValue = {"t",     "label", "size", "freesize",
                                                   "usecd", "fs",    "ide"};
  MountLine line;
  for (size_t i = 1; i < words.size(); ++i) {
    // A lone "-" counts as an argument, not as an option.
    if (words[i].size() < 2 || words[i][0] != '-') {
      line.arguments.push_back(words[i]);
      continue;
    }
    std::string option = Lower(words[i].substr(1));
    if (option == "u") line.unmount = true;
    // The value is skipped with its option, or it would pass for an argument: in "d a.iso -t iso"
    // the last word must not become a second image. An option that ends the line has no value, so
    // a final "-t" leaves the type empty.
    if (kWithValue.count(option) && i + 1 < words.size()) {
      if (option == "t") line.type = Lower(words[i + 1]);
      ++i;
    }
  }
  return line;
}

// "c", "C" or "c:" as 'C'; 0 for anything else.
char DriveLetter(std::string_view word) {
  // Only a bare colon is dropped: "c:\" has three characters and gives 0.
  if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
  if (word.size() != 1) return 0;
  char letter = DosUpper(word[0]);
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::string HostPath(const std::string& path, std::string_view config_dir, std::string_view home) {
  // With the home /home/sysop, "~/discs" becomes /home/sysop/discs. A form such as "~name" is not
  // expanded and goes on as a relative path.
  if (path == "~" || path.starts_with("~/")) return std::string(home) + path.substr(1);
  if (IsAbsoluteHostPath(path) || config_dir.empty()) return path;
  std::string joined(config_dir);
  // A configuration directory of "/" already ends in the slash, and a second one is not added.
  if (!joined.ends_with('/')) joined += '/';
  return joined + path;
}

// Keeps views of the directory and home texts, so both must outlive it.
class Parser {
 public:
  Parser(std::string_view config_dir, std::string_view home)
      : config_dir_(config_dir), home_(home) {}

  void Line(size_t number, std::string_view text) {
    // The note below quotes the line without this "@", since `where` is built from the shortened
    // text.
    if (text.starts_with('@')) text.remove_prefix(1);
    std::vector<std::string> words = QuotedWords(text);
    if (words.empty()) return;
    std::string command = Lower(words[0]);
    if (command != "mount" && command != "imgmount") return;
    MountLine line = SplitMountLine(words);
    // "mount" alone lists the drives.
    if (line.arguments.empty() && !line.unmount) return;
    std::string where = "line " + std::to_string(number) + " (" + std::string(text) + "): ";
    // Drives mapped by earlier lines stay in the result, and their letters stay taken.
    if (line.unmount) return Note(where + "an unmount is not followed");
    char letter = DriveLetter(line.arguments[0]);
    if (letter == 0) return Note(where + "no drive letter, not mapped");
    if (line.arguments.size() < 2) return Note(where + "no path, not mapped");
    std::string drive = std::string("drive ") + letter + ": ";
    if (letter == 'Z') return Note(where + drive + "is DOSBox's own, not mapped");
    auto first = mounted_.find(letter);
    if (first != mounted_.end()) {
      return Note(where + drive + "is mounted already in line " + std::to_string(first->second) +
                  ", not mapped");
    }
    // Recorded before the type is looked at, so a mount that ends as a note still takes its
    // letter: after a floppy image on A, a later directory mount of A is not mapped. Lines that
    // returned above take no letter.
    mounted_[letter] = number;
    std::string path = HostPath(line.arguments[1], config_dir_, home_);
    if (command == "mount") {
      // The type "cdrom" means a directory here but an image for imgmount below; no type means a
      // directory here and a hard disk there.
      if (line.type.empty() || line.type == "dir" || line.type == "cdrom" ||
          line.type == "floppy") {
        result_.drives.push_back({letter, path, DosboxDriveKind::kDirectory});
      } else {
        Note(where + drive + "type " + line.type + " is not mapped");
      }
      return;
    }
    if (line.type == "iso" || line.type == "cdrom") {
      result_.drives.push_back({letter, path, DosboxDriveKind::kImage});
      for (size_t i = 2; i < line.arguments.size(); ++i) {
        Note(where + drive + "only the first image is mapped, not " +
             HostPath(line.arguments[i], config_dir_, home_));
      }
    } else if (line.type == "floppy") {
      Note(where + drive + "a floppy image is not mapped");
    } else if (line.type.empty() || line.type == "hdd") {
      Note(where + drive + "a hard-disk image is not mapped");
    } else {
      Note(where + drive + "type " + line.type + " is not mapped");
    }
  }

  // Moves the result out, so it is to be called once, after the last line.
  DosboxDrives Result() { return std::move(result_); }

 private:
  void Note(std::string text) { result_.notes.push_back(std::move(text)); }

  std::string_view config_dir_;
  std::string_view home_;
  // Every letter that DOSBox would have mounted, mapped or not, with its
  // line: a later mount of it fails.
  std::map<char, size_t> mounted_;
  DosboxDrives result_;
};

}  // namespace

DosboxDrives ParseDosboxConfig(std::string_view text, std::string_view config_dir,
                               std::string_view home) {
  Parser parser(config_dir, home);
  // An editor that saves UTF-8 may put a byte-order mark first: without it
  // dropped, a first line "[autoexec]" would not begin with "[".
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  bool in_autoexec = false;
  // Counts every line, comments and other sections too, so that the numbers in the notes match the
  // file.
  for (size_t number = 1; !text.empty(); ++number) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // As DOSBox reads its configuration: "#" and "%" begin comments, "["
    // a section, in [autoexec] as well.
    if (line.empty() || line[0] == '#' || line[0] == '%') continue;
    if (line[0] == '[') {
      // For "[autoexec]" the bracket is at 9, so the 8 characters from 1 on are compared. A header
      // with no closing bracket ends the section like any other name.
      size_t close = line.find(']');
      in_autoexec =
          close != std::string_view::npos && Lower(line.substr(1, close - 1)) == "autoexec";
      continue;
    }
    if (in_autoexec) parser.Line(number, line);
  }
  return parser.Result();
}

bool ReadDosboxConfig(const std::string& path, std::string_view home, DosboxDrives* drives,
                      std::string* why) {
  std::string text;
  // On failure *drives is left untouched.
  if (!ReadWholeHostFile(path, kMaxConfig, &text, why)) return false;
  size_t slash = path.rfind('/');
  // "/a.conf" gives "/", "conf/a.conf" gives "conf", and a name without a slash gives an empty
  // directory, which leaves relative paths as written.
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
  *drives = ParseDosboxConfig(text, dir, home);
  return true;
}

}  // namespace vorn
