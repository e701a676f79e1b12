/*
 * Chooses the drive that stands behind a mapped file by looking at its first bytes, its volume
 * mark and its name. MakeFileDrive gathers these into a FileHead and asks the rows of kKinds in
 * order; the first that recognises the file makes the drive. A file that cannot be opened, or that
 * no row takes, still gets a drive, one that refuses its calls and tells the reason once.
 */
#include "platform/drives/file_kinds.h"

#include <errno.h>

#include <cstring>

#include "platform/drives/archive_drive.h"
#include "platform/drives/archive_library_members.h"
#include "platform/drives/arj_members.h"
#include "platform/drives/image_drive.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/host_error.h"
#include "platform/media/image_blocks.h"

namespace vorn {
namespace {

// Where an ISO 9660 image's first volume descriptor (block 16) has "CD001".
constexpr uint64_t kVolumeMark = 32768 + 1;

// The size is checked first, as substr throws when `at` lies past the end. A tar's five-byte mark
// at 257 thus needs 262 bytes, and a shorter file simply does not match.
bool Has(const FileHead& head, std::string_view mark, size_t at = 0) {
  return head.start.size() >= at + mark.size() && head.start.substr(at, mark.size()) == mark;
}

std::unique_ptr<Drive> MakeImage(char letter, const std::string& path, DriveMap& map) {
  return std::make_unique<ImageDrive>(letter, path, map);
}

std::unique_ptr<Drive> MakeLibraryArchive(char letter, const std::string& path, DriveMap& map) {
  return std::make_unique<ArchiveDrive>(letter, path, map,
                                        std::make_unique<ArchiveLibraryMembers>());
}

std::unique_ptr<Drive> MakeArjArchive(char letter, const std::string& path, DriveMap& map) {
  return std::make_unique<ArchiveDrive>(letter, path, map, std::make_unique<ArjMembers>());
}

using namespace std::string_view_literals;

// The order matters where two could take one file: an image's volume
// descriptor decides before any archive's mark (a tar's lies at 257, in
// an image's unused first blocks), and a cue sheet, told by its name, is
// asked last.
constexpr FileKind kKinds[] = {
    {"ISO 9660", true, [](const FileHead& head) { return head.volume_mark; }, MakeImage},
    {"ZIP", false,
     [](const FileHead& head) { return Has(head, "PK\3\4"sv) || Has(head, "PK\5\6"sv); },
     MakeLibraryArchive},
    {"7z", false, [](const FileHead& head) { return Has(head, "7z\xBC\xAF\x27\x1C"sv); },
     MakeLibraryArchive},
    // RAR and RAR5.
    {"RAR", false, [](const FileHead& head) { return Has(head, "Rar!\x1A\x07"sv); },
     MakeLibraryArchive},
    {"CAB", false, [](const FileHead& head) { return Has(head, "MSCF\0\0\0\0"sv); },
     MakeLibraryArchive},
    {"gzip", false, [](const FileHead& head) { return Has(head, "\x1F\x8B"sv); },
     MakeLibraryArchive},
    {"bzip2", false, [](const FileHead& head) { return Has(head, "BZh"sv); }, MakeLibraryArchive},
    {"xz", false,
     [](const FileHead& head) {
       // The literal is split because a hex escape takes every hex digit after it, so the 7 would
       // join \xFD. The sv suffix keeps the closing zero byte in the mark's length.
       return Has(head,
                  "\xFD"
                  "7zXZ\0"sv);
     },
     MakeLibraryArchive},
    {"tar", false, [](const FileHead& head) { return Has(head, "ustar"sv, 257); },
     MakeLibraryArchive},
    // "-lh5-" or "-lz4-" after the header's size and checksum.
    {"LZH", false,
     [](const FileHead& head) {
       // In "-lh5-" from offset 2, the "l" is at 3, the method's letter at 4 and the last "-" at
       // 6. The test at 6 comes before start[4] is read, and so proves that the start is long
       // enough.
       return Has(head, "-l"sv, 2) && Has(head, "-"sv, 6) &&
              (head.start[4] == 'h' || head.start[4] == 'z');
     },
     MakeLibraryArchive},
    {"ARJ", false, [](const FileHead& head) { return Has(head, "\x60\xEA"sv); }, MakeArjArchive},
    {"CUE", true, [](const FileHead& head) { return NamesCueSheet(std::string(head.path)); },
     MakeImage},
};

// A file no row takes: every call gives 3, as an unmapped drive's do.
class UnknownFileDrive : public TreeDrive {
 public:
  // `why`: what stops it being read.
  UnknownFileDrive(char letter, std::string path, DriveMap& map, std::string why)
      : TreeDrive(0),
        letter_(letter),
        path_(std::move(path)),
        note_(map.note()),
        why_(std::move(why)) {}

 private:
  // The reason is told at the first call only, and false is returned each time, so the drive never
  // becomes ready.
  bool Ready() override {
    if (!told_ && note_) {
      note_(std::string("drive ") + letter_ + ": is mapped to " + path_ +
            ", which cannot be read: " + why_);
    }
    told_ = true;
    return false;
  }
  const TreeDirectory* Root() override { return nullptr; }
  const TreeDirectory* Subdirectory(const TreeEntry&, const DosPath&, size_t) override {
    return nullptr;
  }
  int16_t OpenEntry(const TreeEntry&, const DosPath&, std::unique_ptr<File>*) override {
    return kDosPathNotFound;
  }

  char letter_;
  std::string path_;
  NoteFunction note_;
  std::string why_;
  bool told_ = false;
};

}  // namespace

// The span stays valid for the whole run, as the table has static storage.
std::span<const FileKind> FileKinds() { return kKinds; }

std::unique_ptr<Drive> MakeFileDrive(char letter, const std::string& path, DriveMap& map) {
  char start[FileHead::kStartBytes];
  char volume[5];
  size_t got = 0;
  size_t volume_got = 0;
  UniqueFd fd = OpenToRead(path);
  // errno is read before anything else can change it.
  if (!fd) return std::make_unique<UnknownFileDrive>(letter, path, map, HostReason(errno));
  // A failed read counts as an empty start, which no leading mark matches; the volume mark or a
  // cue sheet's name can still decide.
  if (!ReadAt(fd.get(), 0, start, sizeof start, &got)) got = 0;
  // Block 16 of 2048 bytes begins at 32768, and the mark follows the descriptor's type byte. A
  // file that ends before all five bytes are read is no image by this test.
  const bool volume_mark = ReadAt(fd.get(), kVolumeMark, volume, sizeof volume, &volume_got) &&
                           volume_got == sizeof volume && std::memcmp(volume, "CD001", 5) == 0;
  // The head only views `start`, a local buffer, so it must not be kept beyond this call; the
  // maker is given the path instead.
  const FileHead head{path, std::string_view(start, got), volume_mark};
  for (const FileKind& kind : kKinds) {
    if (kind.recognises(head)) return kind.make(letter, path, map);
  }
  return std::make_unique<UnknownFileDrive>(letter, path, map, std::string(kUnknownFileKind));
}

}  // namespace vorn
