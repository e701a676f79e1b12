// vorn.exe under wine against the Linux build, on the same trees: the same
// FILECFG.PRO, the same lists, the same standard output and exit status,
// for plain runs, --describe, disc images, archives and the errors.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "doubles/archive_tools.h"
#include "doubles/disc_images.h"
#include "windows/wine_run.h"

namespace vorn::testing {
namespace {

// The sample disc of sample/: its lists, and each file of its manifest as
// a sparse file of its size and date.
void SampleDisc(const TempTree& tree, const std::string& to) {
  const std::string sample = std::string(VORN_SOURCE_DIR) + "/sample";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample + "/cd")) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = std::filesystem::relative(entry.path(), sample + "/cd").string();
    tree.WriteFile(to + "/" + relative, ReadHostFile(entry.path()));
  }
  std::ifstream manifest(sample + "/manifest.tsv");
  std::string size;
  std::string date;
  std::string path;
  while (std::getline(manifest, size, '\t') && std::getline(manifest, date, '\t') &&
         std::getline(manifest, path)) {
    tree.MakeFile(to + "/" + path, std::stoull(size), std::stoi(date.substr(0, 4)),
                  std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)));
  }
}

void Sample(const TempTree& tree) { SampleDisc(tree, "cd"); }

// A disc whose lists are made from DESCRIPT.ION and an archive's FILE_ID.DIZ.
void Described(const TempTree& tree) {
  tree.WriteFile("cd/TOOLS/DESCRIPT.ION", "EDIT.EXE A small editor\r\nLONG.TXT Notes\r\n");
  tree.MakeFile("cd/TOOLS/EDIT.EXE", 4242, 1995, 3, 4);
  tree.MakeFile("cd/TOOLS/LONG.TXT", 17, 1996, 5, 6);
  tree.WriteFile("pack/FILE_ID.DIZ", "A packed tool\r\nthat does much\r\n");
  tree.WriteFile("pack/TOOL.COM", std::string(300, 'x'));
  RunIn(tree.Path("pack"), "zip -q -X ../cd/TOOLS/PACKED.ZIP FILE_ID.DIZ TOOL.COM");
  SetNoonDate(tree.Path("cd/TOOLS/PACKED.ZIP"), 1997, 7, 8);
}

// The disc of Described with one more archive, packed by `command` in the
// directory of its FILE_ID.DIZ, the archive's path after it.
std::function<void(const TempTree&)> DescribedWith(const std::string& command,
                                                   const std::string& archive) {
  return [command, archive](const TempTree& tree) {
    Described(tree);
    SetNoonDate(tree.Path("pack/TOOL.COM"), 1994, 2, 3);
    RunIn(tree.Path("pack"), command + " ../cd/TOOLS/" + archive + " FILE_ID.DIZ TOOL.COM");
    SetNoonDate(tree.Path("cd/TOOLS/" + archive), 1998, 9, 10);
  };
}

void DescribedLzh(const TempTree& tree) {
  Described(tree);
  tree.WriteFile("cd/TOOLS/PACKED.LZH", LzhArchive({{"FILE_ID.DIZ", "An LZH tool\r\n"},
                                                    {"TOOL.COM", std::string(99, 't')}}));
  SetNoonDate(tree.Path("cd/TOOLS/PACKED.LZH"), 1998, 9, 10);
}

// The sample disc packed by `command`, run in the disc's directory with
// the archive's name after it, as drive D:.
std::function<void(const TempTree&)> Packed(const std::string& command) {
  return [command](const TempTree& tree) {
    SampleDisc(tree, "src");
    RunIn(tree.Path("src"), command);
  };
}

void Iso(const TempTree& tree) {
  SampleDisc(tree, "src");
  MakeIsoImage(tree.Path("src"), tree.Path("disc.iso"), "-iso-level 1");
}

// With Rock Ridge and Joliet names beside the primary ones, which DOS sees.
void IsoWithLongNames(const TempTree& tree) {
  SampleDisc(tree, "src");
  MakeIsoImage(tree.Path("src"), tree.Path("disc.iso"), "-iso-level 1 -R -J");
}

void BinCue(const TempTree& tree) {
  Iso(tree);
  MakeBinCue(tree.Path("disc.iso"), tree.Path("disc.cue"), 1);
}

// An LZH archive of one directory with its list.
void Lzh(const TempTree& tree) {
  tree.WriteFile("disc.lzh", LzhArchive({{"FILES/FILES.BBS", "TOOL.COM  A tool\r\n"},
                                         {"FILES/TOOL.COM", std::string(99, 't')}}));
}

struct Case {
  const char* name;
  std::function<void(const TempTree&)> lay_out;
  std::string drive_d;  // what D: is, in the tree
  std::vector<std::string> args;
  const char* needs = nullptr;   // a program the tree is made with
  const char* listed = nullptr;  // a text the lists must hold
};

const std::vector<std::string> kSampleArgs = {"/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"};
// A text of the sample disc's lists: the drive was read.
constexpr char kSampleText[] = "Twenty classic arcade games";
const std::vector<std::string> kDescribeArgs = {"--describe", "/A1", "/G1",
                                                "/PD:", "/NC:\\CDLIST\\T"};

std::vector<Case> Cases() {
  return {
      {"Plain", Sample, "cd", kSampleArgs},
      {"OneDirectory", Sample, "cd", {"/A10", "/G2", "/PD:\\GAMES", "/NC:\\CDLIST\\G"}},
      {"Describe", Described, "cd", kDescribeArgs},
      {"DescribeSevenZip", DescribedWith("7z a -bd", "PACKED.7Z"), "cd", kDescribeArgs, "7z",
       "A packed tool"},
      {"DescribeArj", DescribedWith("arj a", "PACKED.ARJ"), "cd", kDescribeArgs, "arj",
       "A packed tool"},
      {"DescribeLzh", DescribedLzh, "cd", kDescribeArgs, nullptr, "An LZH tool"},
      {"DryRun", Sample, "cd", {"--dry-run", "/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}},
      {"IsoImage", Iso, "disc.iso", kSampleArgs, "genisoimage", kSampleText},
      {"IsoWithLongNames", IsoWithLongNames, "disc.iso", kSampleArgs, "genisoimage", kSampleText},
      {"BinCue", BinCue, "disc.cue", kSampleArgs, "genisoimage", kSampleText},
      {"Zip", Packed("zip -q -X -r ../disc.zip ."), "disc.zip", kSampleArgs, "zip", kSampleText},
      {"SevenZip", Packed("7z a -bd ../disc.7z ."), "disc.7z", kSampleArgs, "7z", kSampleText},
      {"SevenZipPpmd", Packed("7z a -bd -m0=PPMd ../disc.7z ."), "disc.7z", kSampleArgs, "7z",
       kSampleText},
      {"ZipBzip2", Packed("zip -q -X -r -Z bzip2 ../disc.zip ."), "disc.zip", kSampleArgs, "zip",
       kSampleText},
      {"Tar", Packed("tar -cf ../disc.tar ."), "disc.tar", kSampleArgs, nullptr, kSampleText},
      {"TarGz", Packed("tar -czf ../disc.tgz ."), "disc.tgz", kSampleArgs, nullptr, kSampleText},
      {"TarBz2", Packed("tar -cjf ../disc.tar.bz2 ."), "disc.tar.bz2", kSampleArgs, "bzip2",
       kSampleText},
      {"TarXz", Packed("tar -cJf ../disc.tar.xz ."), "disc.tar.xz", kSampleArgs, "xz", kSampleText},
      {"Arj", Packed("arj a -r ../disc.arj '*'"), "disc.arj", kSampleArgs, "arj", kSampleText},
      {"Cab", Packed("gcab -c -z ../disc.cab $(find . -type f | sed 's|^./||')"), "disc.cab",
       kSampleArgs, "gcab", kSampleText},
      {"Lzh",
       Lzh,
       "disc.lzh",
       {"/A1", "/G1", "/PD:", "/NC:\\CDLIST\\L"},
       nullptr,
       "TOOL.COM           99"},
      // The errors: each stops the run with its own status and text.
      {"Usage", Sample, "cd", {"/A35"}},
      {"BadSwitch", Sample, "cd", {"/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC", "/Q"}},
      {"NoSuchPath", Sample, "cd", {"/A35", "/G1", "/PD:\\NOWHERE", "/NC:\\CDLIST\\DISC"}},
      {"UnmappedDrive", Sample, "cd", {"/A35", "/G1", "/PE:", "/NC:\\CDLIST\\DISC"}},
      {"NoListDirectory", Sample, "cd", {"/A35", "/G1", "/PD:", "/NC:\\NOLISTS\\DISC"}},
      {"Help", Sample, "cd", {"--help"}},
  };
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SameBytesTest : public ::testing::TestWithParam<Case> {};

TEST_P(SameBytesTest, AsTheLinuxBuild) {
  REQUIRE_WINDOWS_BUILD();
  const Case& c = GetParam();
  if (c.needs != nullptr && !HaveProgram(c.needs)) GTEST_SKIP() << c.needs << " is missing";
  BothRuns runs;
  LayOutBoth(c.lay_out, c.drive_d, &runs);
  RunBoth(c.args, &runs);
  ExpectSameBytes(runs);
  if (c.listed != nullptr) {
    std::string lists;
    for (const auto& [name, bytes] : FilesBelow(runs.windows_tree, "bbs/CDLIST")) lists += bytes;
    EXPECT_NE(lists.find(c.listed), std::string::npos) << lists;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, SameBytesTest, ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Without FILECFG.PRO, and with it holding this disc's areas already: the
// run is refused before it writes, as on Linux.
TEST(SameBytesBbsTest, WithoutFilecfgAndOnASecondImport) {
  REQUIRE_WINDOWS_BUILD();
  BothRuns missing;
  LayOutBoth(Sample, "cd", &missing);
  std::filesystem::remove(missing.linux_tree.Path("bbs/FILECFG.PRO"));
  std::filesystem::remove(missing.windows_tree.Path("bbs/FILECFG.PRO"));
  RunBoth(kSampleArgs, &missing);
  ExpectSameBytes(missing);
  EXPECT_NE(missing.linux_result.status, 0);
  // The note names the BBS's directory as Windows writes it.
  EXPECT_EQ(missing.windows_result.err.find("/Z:/"), std::string::npos)
      << missing.windows_result.err;
  EXPECT_NE(missing.windows_result.err.find("Z:\\"), std::string::npos)
      << missing.windows_result.err;

  BothRuns twice;
  LayOutBoth(Sample, "cd", &twice);
  RunBoth(kSampleArgs, &twice);
  RunBoth(kSampleArgs, &twice);
  ExpectSameBytes(twice);
  EXPECT_NE(twice.linux_result.status, 0);
}

// Where the operator's day has begun already: the files' noon (by the
// test's own zone) is the next day fourteen hours east. Each build takes
// its dates by the zone it is in; TZ in the form both C libraries read
// (Windows' reads no zone names).
TEST(SameBytesBbsTest, DatesAreTheOperatorsLocalDays) {
  REQUIRE_WINDOWS_BUILD();
  BothRuns runs;
  LayOutBoth(Sample, "cd", &runs);
  for (RunOptions* options : {&runs.linux_options, &runs.windows_options}) {
    options->env["TZ"] = "XYZ-14";
  }
  RunBoth(kSampleArgs, &runs);
  ExpectSameBytes(runs);
  EXPECT_EQ(runs.linux_result.status, 0) << runs.linux_result.err;
  BothRuns here;
  LayOutBoth(Sample, "cd", &here);
  here.linux_result = RunVorn(kSampleArgs, here.linux_options);
  EXPECT_NE(runs.linux_tree.ReadFile("bbs/CDLIST/DISC0.BBS"),
            here.linux_tree.ReadFile("bbs/CDLIST/DISC0.BBS"))
      << "the zone moved no date";
}

// A directory where the first list is to be made: the run stops there, as
// on Linux.
TEST(SameBytesBbsTest, ADirectoryWhereTheListShouldBe) {
  REQUIRE_WINDOWS_BUILD();
  BothRuns runs;
  LayOutBoth(Sample, "cd", &runs);
  runs.linux_tree.MakeDirectory("bbs/CDLIST/DISC0.BBS");
  runs.windows_tree.MakeDirectory("bbs/CDLIST/DISC0.BBS");
  RunBoth(kSampleArgs, &runs);
  ExpectSameBytes(runs);
  EXPECT_NE(runs.linux_result.status, 0);
}

// The drives of a DOSBox configuration whose mount lines name Windows
// paths, given by VORN_DOSBOX_CONF.
TEST(SameBytesBbsTest, TheDrivesOfADosboxConfiguration) {
  REQUIRE_WINDOWS_BUILD();
  if (!HaveProgram("genisoimage")) GTEST_SKIP() << "genisoimage is missing";
  BothRuns runs;
  LayOutBoth(Iso, "disc.iso", &runs);
  auto configure = [](const TempTree& tree, RunOptions* options, auto path_of) {
    tree.WriteFile("dosbox.conf", "[autoexec]\nmount c \"" + path_of(tree.root()) +
                                      "\"\nimgmount d " + path_of(tree.Path("disc.iso")) +
                                      " -t iso\n");
    options->env.erase("VORN_DRIVE_C");
    options->env.erase("VORN_DRIVE_D");
    options->env["VORN_DOSBOX_CONF"] = tree.Path("dosbox.conf");
  };
  configure(runs.linux_tree, &runs.linux_options, [](const std::string& p) { return p; });
  configure(runs.windows_tree, &runs.windows_options, WinePath);
  RunBoth({"/A35", "/G1", "/PD:", "/NC:\\BBS\\CDLIST\\DISC"}, &runs);
  ExpectSameBytes(runs);
  EXPECT_EQ(runs.linux_result.status, 0) << runs.linux_result.err;
}

// --dosbox-conf without a file: the newest dosbox-*.conf where DOSBox keeps
// its configuration, ~/.dosbox on Linux, %LOCALAPPDATA%\DOSBox on Windows
// (wine sets LOCALAPPDATA itself, to its prefix's folder).
TEST(SameBytesBbsTest, DosboxsOwnConfigurationWithoutAFile) {
  REQUIRE_WINDOWS_BUILD();
  std::string local_app_data;
  for (const auto& user : std::filesystem::directory_iterator(VORN_WINE_PREFIX "/drive_c/users")) {
    if (user.path().filename() != "Public") local_app_data = user.path() / "AppData/Local";
  }
  ASSERT_FALSE(local_app_data.empty()) << "no user in " << VORN_WINE_PREFIX;
  const std::string windows_dir = local_app_data + "/DOSBox";
  std::filesystem::remove_all(windows_dir);
  BothRuns runs;
  LayOutBoth(Sample, "cd", &runs);
  auto configure = [](const std::string& dir, const std::string& cd, RunOptions* options) {
    std::filesystem::create_directories(dir);
    WriteHostFile(dir + "/dosbox-0.74-2.conf", "[autoexec]\nmount d /nonexistent\n");
    WriteHostFile(dir + "/dosbox-0.74-3.conf", "[autoexec]\nmount d \"" + cd + "\"\n");
    options->env.erase("VORN_DRIVE_D");
  };
  runs.linux_options.env["HOME"] = runs.linux_tree.Path("home");
  configure(runs.linux_tree.Path("home/.dosbox"), runs.linux_tree.Path("cd"), &runs.linux_options);
  configure(windows_dir, WinePath(runs.windows_tree.Path("cd")), &runs.windows_options);
  std::vector<std::string> args = kSampleArgs;
  args.insert(args.begin(), "--dosbox-conf");
  RunBoth(args, &runs);
  std::filesystem::remove_all(windows_dir);
  ExpectSameBytes(runs);
  EXPECT_EQ(runs.linux_result.status, 0) << runs.linux_result.err;
  EXPECT_NE(runs.windows_result.err.find(
                "\\DOSBox\\dosbox-0.74-3.conf, the newest of the 2 dosbox-*.conf in C:\\"),
            std::string::npos)
      << runs.windows_result.err;
}

// A drive as a Windows user may write it: relative to the working
// directory, with forward slashes, with a trailing backslash, in lower case.
TEST(SameBytesBbsTest, DrivesWrittenAsWindowsPaths) {
  REQUIRE_WINDOWS_BUILD();
  BothRuns reference;
  LayOutBoth(Sample, "cd", &reference);
  reference.linux_result = RunVorn(kSampleArgs, reference.linux_options);
  ASSERT_EQ(reference.linux_result.status, 0) << reference.linux_result.err;
  for (const auto& spell : std::vector<std::function<std::string(const TempTree&)>>{
           [](const TempTree&) { return std::string("..\\cd"); },
           [](const TempTree& tree) {
             std::string path = WinePath(tree.Path("cd"));
             for (char& c : path) c = c == '\\' ? '/' : c;
             return path;
           },
           [](const TempTree& tree) { return WinePath(tree.Path("cd")) + "\\"; },
           [](const TempTree& tree) { return "z:" + WinePath(tree.Path("cd")).substr(2); }}) {
    BothRuns runs;
    LayOutBoth(Sample, "cd", &runs);
    RunOptions windows = UnderWine(runs.windows_options);
    windows.env["VORN_DRIVE_D"] = spell(runs.windows_tree);
    runs.windows_result = RunVorn(kSampleArgs, windows);
    runs.linux_result = reference.linux_result;
    EXPECT_EQ(runs.windows_result.status, 0)
        << windows.env["VORN_DRIVE_D"] << ": " << runs.windows_result.err;
    EXPECT_EQ(runs.windows_result.out, reference.linux_result.out) << windows.env["VORN_DRIVE_D"];
    EXPECT_EQ(FilesBelow(runs.windows_tree, "bbs/CDLIST"),
              FilesBelow(reference.linux_tree, "bbs/CDLIST"))
        << windows.env["VORN_DRIVE_D"];
  }
}

// The drives on a drive letter of their own, as on a sysop's Windows:
// wine's prefix gives the tree a letter (its dosdevices), and the image
// and the BBS are named from there (M:\DISC.ISO, M:\bbs).
TEST(SameBytesBbsTest, DrivesOnADriveLetter) {
  REQUIRE_WINDOWS_BUILD();
  if (!HaveProgram("genisoimage")) GTEST_SKIP() << "genisoimage is missing";
  BothRuns runs;
  LayOutBoth(Iso, "disc.iso", &runs);
  const std::string letter = std::string(VORN_WINE_PREFIX) + "/dosdevices/m:";
  std::filesystem::remove(letter);
  std::filesystem::create_directory_symlink(runs.windows_tree.root(), letter);
  RunOptions windows = UnderWine(runs.windows_options);
  windows.env["VORN_DRIVE_C"] = "M:\\bbs";
  windows.env["VORN_DRIVE_D"] = "m:\\disc.iso";
  runs.windows_result = RunVorn(kSampleArgs, windows);
  std::filesystem::remove(letter);
  runs.linux_result = RunVorn(kSampleArgs, runs.linux_options);
  ExpectSameBytes(runs);
  EXPECT_EQ(runs.windows_result.status, 0) << runs.windows_result.err;
}

// Windows keeps DOS's hidden bit (wine in the attribute user.DOSATTRIB): a
// hidden file is not listed there, as on a FAT disc under Linux.
TEST(SameBytesBbsTest, AHiddenFileIsLeftOutOnWindows) {
  REQUIRE_WINDOWS_BUILD();
  BothRuns runs;
  LayOutBoth(Sample, "cd", &runs);
  const std::string tiny = runs.windows_tree.Path("cd/GAMES/TINY.COM");
  if (setxattr(tiny.c_str(), "user.DOSATTRIB", "0x2", 3, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes for wine";
  }
  RunBoth(kSampleArgs, &runs);
  EXPECT_EQ(runs.windows_result.status, runs.linux_result.status);
  EXPECT_NE(runs.linux_tree.ReadFile("bbs/CDLIST/DISC0.BBS").find("TINY.COM"), std::string::npos);
  EXPECT_EQ(runs.windows_tree.ReadFile("bbs/CDLIST/DISC0.BBS").find("TINY.COM"), std::string::npos);
  EXPECT_NE(runs.windows_result.err.find("TINY.COM is hidden"), std::string::npos)
      << runs.windows_result.err;
}

}  // namespace
}  // namespace vorn::testing
