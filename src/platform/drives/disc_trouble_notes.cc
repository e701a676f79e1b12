/*
 * Sorts trouble on a drive's host directory into links leading outside, case twins and disc
 * errors, and tells and counts each one once. Failure and Troubles choose the kind and the
 * wording, and both end in Once, whose set of keys they share, so a problem reported through one
 * is not told again through the other.
 */
#include "platform/drives/disc_trouble_notes.h"

#include <errno.h>

#include "platform/dos/dos_name.h"
#include "platform/host_files/host_error.h"

namespace vorn {

void DiscTroubleNotes::Once(Problem problem, std::string_view what, const std::string& line) {
  // A directory is met as "D:\X\" and as the entry "D:\X": one problem.
  if (what.size() > 1 && what.back() == '\\' && what[what.size() - 2] != ':') what.remove_suffix(1);
  // The digit of the kind leads the key, so one name can be told once for each kind: a disc error
  // on "D:\X" has the key "2D:\X".
  std::string key(1, static_cast<char>('0' + static_cast<int>(problem)));
  key.append(what);
  if (!noted_.insert(std::move(key)).second) return;
  switch (problem) {
    case Problem::kLinkOutside:
      ++problems_.links_outside;
      break;
    case Problem::kCaseTwin:
      ++problems_.case_duplicates;
      break;
    case Problem::kDiscError:
      ++problems_.disc_errors;
      break;
  }
  if (note_) note_(line);
}

void DiscTroubleNotes::Failure(const std::string& what, int error) {
  if (error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG) return;
  if (error == EXDEV) {
    Once(Problem::kLinkOutside, what, what + " is left out: a link there leads outside its drive");
  } else {
    Once(Problem::kDiscError, what, what + " could not be read: " + HostReason(error));
  }
}

void DiscTroubleNotes::Troubles(const std::string& dir,
                                const std::vector<DirectoryReader::Trouble>& troubles) {
  for (const DirectoryReader::Trouble& trouble : troubles) {
    const std::string name = DosUpper(trouble.host_name);
    switch (trouble.kind) {
      case DirectoryReader::Trouble::Kind::kLinkOutside:
        Failure(dir + name, EXDEV);
        break;
      case DirectoryReader::Trouble::Kind::kCaseTwin:
        // The host's own spelling goes into the key: "Readme" and "readme", both left out beside
        // "README", would be one key in upper case and count once.
        Once(Problem::kCaseTwin, dir + trouble.host_name,
             dir + trouble.host_name + " is left out: its name differs from " + trouble.kept +
                 " only in case, and DOS reaches " + trouble.kept);
        break;
      case DirectoryReader::Trouble::Kind::kError:
        // Without a name, the trouble is with reading the directory itself.
        if (trouble.host_name.empty()) {
          Once(Problem::kDiscError, dir,
               dir + " could not be read to its end: " + HostReason(trouble.error));
        } else {
          Failure(dir + name, trouble.error);
        }
        break;
    }
  }
}

}  // namespace vorn
