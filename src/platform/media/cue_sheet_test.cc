#include "platform/media/cue_sheet.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(CueSheetTest, FindsTheFileAndTheFirstTracksSectors) {
  struct Case {
    const char* text;
    const char* file;
    uint32_t sector_size;
  } cases[] = {
      {"FILE \"x.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n", "x.bin", 2352},
      {"REM a rip\r\nfile \"Disc 1 (Track 1).bin\" binary\r\ntrack 01 mode2/2352\r\n",
       "Disc 1 (Track 1).bin", 2352},
      {"FILE data.iso BINARY\nTRACK 1 MODE1/2048\n", "data.iso", 2048},
      {"FILE \"x.bin\" BINARY\nTRACK 01 MODE2/2336\nTRACK 02 AUDIO\n", "x.bin", 2336},
      {"FILE \"bins/../x.bin\" BINARY\nTRACK 01 MODE1/2352\n", "bins/../x.bin", 2352},
      {"FILE \"./bins/x.bin\" BINARY\nTRACK 01 MODE1/2352\n", "./bins/x.bin", 2352},
      {"FILE \"x.bin\" BINARY\nTRACK 01 MODE1/2352\nFILE \"y.bin\" BINARY\nTRACK 02 AUDIO\n",
       "x.bin", 2352},
  };
  for (const Case& c : cases) {
    CueSheet sheet;
    std::string why;
    ASSERT_TRUE(ParseCueSheet(c.text, &sheet, &why)) << c.text << why;
    EXPECT_EQ(sheet.file, c.file);
    EXPECT_EQ(sheet.sector_size, c.sector_size);
  }
}

TEST(CueSheetTest, RefusesASheetWithoutADataTrack) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nTRACK 02 MODE1/2352\n",
       "its first track is no data track (AUDIO)"},
      {"TRACK 01 MODE1/2352\nFILE \"a.bin\" BINARY\n",
       "it is no cue sheet naming a file and its first track"},
      {"FILE \"a.bin\" BINARY\n", "it is no cue sheet naming a file and its first track"},
      {"\x01\x02\x03 garbage", "it is no cue sheet naming a file and its first track"},
      {"", "it is no cue sheet naming a file and its first track"},
      {"FILE \"/srv/discs/x.bin\" BINARY\nTRACK 01 MODE1/2352\n",
       "the file it names lies outside its directory: /srv/discs/x.bin"},
      {"FILE \"../x.bin\" BINARY\nTRACK 01 MODE1/2352\n",
       "the file it names lies outside its directory: ../x.bin"},
      {"FILE \"bins/../../x.bin\" BINARY\nTRACK 01 MODE1/2352\n",
       "the file it names lies outside its directory: bins/../../x.bin"},
  };
  for (const Case& c : cases) {
    CueSheet sheet;
    std::string why;
    EXPECT_FALSE(ParseCueSheet(c.text, &sheet, &why)) << c.text;
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
}  // namespace vorn
