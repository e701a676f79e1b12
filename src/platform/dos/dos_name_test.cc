/*
 * Checks the DOS name and date rules mostly through tables of an input and its expected result,
 * each walked by a loop that prints the input when a row fails. Path cases go through
 * NormalizeDosName and are compared as FormatDosPath text, so one expectation covers both. Pattern
 * cases turn both sides into fields with ToShortNameFields before MatchesFields compares them. The
 * date cases check fixed words, a round trip through DecodeDosDate, and host times under two time
 * zones. That last test changes TZ for the whole process and puts it back at its end.
 */
#include "platform/dos/dos_name.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

namespace vorn {
namespace {

TEST(DosNameTest, Normalize) {
  // The lower-case "cdlist" is deliberate: parts taken from the current directory keep their case
  // while parts from the name are upper-cased, so "X.TXT" gives C:\BBS\cdlist\X.TXT. An all
  // upper-case directory could not show the difference.
  DosPath current{'C', {"BBS", "cdlist"}};
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"d:\\games\\files.bbs", "D:\\GAMES\\FILES.BBS"},
      {"D:/Games/Files.Bbs", "D:\\GAMES\\FILES.BBS"},
      {"D:\\GAMES\\FILES.BBS   ", "D:\\GAMES\\FILES.BBS"},
      {"D:\\GAMES\\FILES BBS", "D:\\GAMES\\FILES"},
      {"D:\\A\\.\\B\\..\\C", "D:\\A\\C"},
      {"D:\\..\\..\\X", "D:\\X"},
      {"D:\\\\X\\\\", "D:\\X"},
      {"D:", "D:\\"},
      {"D:X", "D:\\X"},
      {"\\X", "C:\\X"},
      {"/X", "C:\\X"},
      {"X.TXT", "C:\\BBS\\cdlist\\X.TXT"},
      {"..\\X", "C:\\BBS\\X"},
      {"..\\..\\..\\X", "C:\\X"},
      {"", "C:\\BBS\\cdlist"},
      {" D:\\X", "C:\\BBS\\cdlist"},
      {"\xe4\xf6.txt", "C:\\BBS\\cdlist\\\xe4\xf6.TXT"},
  };
  // One path normalised into again and again keeps no part of the one before.
  DosPath reused{'Q', {"LEFT", "OVER", "FROM", "BEFORE", "X"}};
  // Both overloads must agree on each row. `reused` starts with drive Q and five components, more
  // than any row yields, so a drive or a tail left behind would show in the formatted text.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDosPath(NormalizeDosName(c.name, current)), c.expected) << c.name;
    NormalizeDosName(c.name, current, &reused);
    EXPECT_EQ(FormatDosPath(reused), c.expected) << c.name;
  }
  // The length 6 is given by hand because a string_view made from the bare literal would end at
  // the NUL, and the cut at a NUL inside the name would go untested.
  EXPECT_EQ(FormatDosPath(NormalizeDosName(std::string_view("D:\\A\0B", 6), current)), "D:\\A");
}

TEST(DosNameTest, NormalizeWithoutCurrentDrive) {
  // With drive 0 the formatted path starts at the backslash, without a letter. A name that brings
  // its own letter still sets the drive, as the "e:\x" case shows.
  DosPath current{0, {"home", "op"}};
  EXPECT_EQ(FormatDosPath(NormalizeDosName("\\SRV\\X", current)), "\\SRV\\X");
  EXPECT_EQ(FormatDosPath(NormalizeDosName("x", current)), "\\home\\op\\X");
  // Three steps up from two components: the third finds the root and stays there.
  EXPECT_EQ(FormatDosPath(NormalizeDosName("..\\..\\..", current)), "\\");
  EXPECT_EQ(NormalizeDosName("e:\\x", current).drive, 'E');
}

TEST(DosNameTest, ValidShortName) {
  // The rows sit on the limits: "12345678.123" fills both widths, "123456789" is one over in the
  // base and "1234.5678" one over in the extension. A point needs at least one character on either
  // side, which rules out ".PROFILE" and "NAME.".
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"A", true},           {"FILES.BBS", true},  {"12345678.123", true},  {"files.bbs", true},
      {"!#$%&'()", true},    {"-@^_`{}~.~", true}, {"\x80\xff.\xe1", true}, {"NOEXT", true},
      {"", false},           {"123456789", false}, {"1234.5678", false},    {".PROFILE", false},
      {".", false},          {"..", false},        {"NAME.", false},        {"A.B.C", false},
      {"WITH BLANK", false}, {"PLUS+.TXT", false}, {"A*.TXT", false},       {"A?", false},
      {"SEMI;", false},      {"A[1]", false},      {"CTRL\x01", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidShortName(c.name), c.valid) << c.name;
}

TEST(DosNameTest, SafeEntryName) {
  // This check is looser than IsValidShortName: "*.ZIP" and "..." pass, since neither leads out of
  // a directory, though neither is a valid 8.3 name.
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"GAME.ZIP", true}, {"*.ZIP", true},    {"...", true},    {"", false},
      {".", false},       {"..", false},      {"..\\X", false}, {"A\\B", false},
      {"A/B", false},     {"C:X.ZIP", false}, {"\\X", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

TEST(DosNameTest, Fields) {
  // Each expected text is 11 characters, 8 + 3 without the point. "A*B.T*X" becomes A and seven
  // "?", the B being dropped, then T and two "?". "*" alone leaves the extension blank because
  // only a point starts that field.
  struct Case {
    const char* name;
    const char* fields;
  } cases[] = {
      {"FOO.TXT", "FOO     TXT"},
      {"foo.txt", "FOO     TXT"},
      {"FOO", "FOO        "},
      {"*.*", "???????????"},
      {"*", "????????   "},
      {"A*B.T*X", "A???????T??"},
      {"LONGFILENAME.TEXT", "LONGFILETEX"},
      {"FOO.", "FOO        "},
      {"A.B.C", "A       B  "},
      {"?", "?          "},
      {".", "           "},
  };
  for (const Case& c : cases) {
    ShortNameFields fields = ToShortNameFields(c.name);
    // The fields are a plain array with no closing NUL, so the string is built from the range.
    EXPECT_EQ(std::string(fields.begin(), fields.end()), c.fields) << c.name;
  }
  EXPECT_EQ(FieldsToName(ToShortNameFields("longfilename.text")), "LONGFILE.TEX");
  EXPECT_EQ(FieldsToName(ToShortNameFields("FOO")), "FOO");
}

TEST(DosNameTest, Match) {
  // A blank in the pattern matches only a blank. That is why "*" misses FILES.BBS, its extension
  // field being blank, and why "?.?" misses AB.C at the second position of the base.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "FILES.BBS", true},
      {"*.*", "NOEXT", true},
      {"*", "NOEXT", true},
      {"*", "FILES.BBS", false},
      {"*.BBS", "files.bbs", true},
      {"*.BBS", "FILES.TXT", false},
      {"F?LES.BBS", "FILES.BBS", true},
      {"FILES?.BBS", "FILES.BBS", true},  // "?" matches the padding
      {"FILES.B?", "FILES.B", true},
      {"FILES.B?", "FILES.BBS", false},
      {"F*S.BBS", "FOO.BBS", true},  // the S after "*" is dropped
      {"GAMEPACK.ZIP", "GAMEPACK.ZIP", true},
      {"GAMEPACK.ZIP", "GAMEPAC.ZIP", false},
      {"GAMEPACKAGE.ZIPPED", "GAMEPACK.ZIP", true},  // cut to 8 + 3
      {"GAME", "GAME.ZIP", false},
      {"????????.???", "A.B", true},
      {"?.?", "AB.C", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesFields(ToShortNameFields(c.pattern), ToShortNameFields(c.name)), c.match)
        << c.pattern << " " << c.name;
  }
  EXPECT_TRUE(HasWildcards("A?.TXT"));
  EXPECT_TRUE(HasWildcards("*"));
  EXPECT_FALSE(HasWildcards("A.TXT"));
}

TEST(DosNameTest, PackedNamesOrderAsTheirBytes) {
  // "ABCDEFGH" fills the first 8 bytes exactly, so the two names that extend it differ from it
  // only in `low`, while "ABCDEFGI" differs in the last byte of `high`. The names with bytes from
  // 0x80 must sort after "~", as string_view compares bytes unsigned; a sign-extended byte would
  // break this.
  const char* names[] = {"A",        "AB",          "A.B",          "B",
                         "ABCDEFGH", "ABCDEFGH.TX", "ABCDEFGH.TXT", "ABCDEFGI",
                         "Z",        "\x80",        "\xe4.TXT",     "~"};
  for (std::string_view a : names) {
    for (std::string_view b : names) {
      EXPECT_EQ(PackName(a) < PackName(b), a < b) << a << " " << b;
      EXPECT_EQ(PackName(a) == PackName(b), a == b) << a << " " << b;
    }
  }
}

TEST(DosNameTest, Date) {
  // The limits worked out: 1 Jan 1980 is (0 << 9) | (1 << 5) | 1 = 0x0021, and 31 Dec 2107 is (127
  // << 9) | (12 << 5) | 31 = 0xFF9F. A year out of range replaces the whole date, so 6 June 1900
  // becomes 1 January 1980 and not 6 June.
  struct Case {
    int year, month, day;
    uint16_t word;
  } cases[] = {
      {1980, 1, 1, 0x0021},
      {1994, 3, 5, (14 << 9) | (3 << 5) | 5},
      {1979, 12, 31, 0x0021},
      {1900, 6, 6, 0x0021},
      {2107, 12, 31, 0xFF9F},
      {2108, 1, 1, 0xFF9F},
      {2003, 7, 4, (23 << 9) | (7 << 5) | 4},
  };
  for (const Case& c : cases) EXPECT_EQ(DosDate(c.year, c.month, c.day), c.word) << c.year;
}

TEST(DosNameTest, DecodedDateIsWhatWasEncoded) {
  // Month 13, month 15 and day 0 are no calendar dates but fit their 4 and 5 bits. They must come
  // back unchanged, so only the range as a whole is clamped, not the single parts.
  struct Case {
    int year, month, day;
  } cases[] = {{1980, 1, 1},   {1994, 3, 5},  {1999, 12, 31}, {2000, 2, 29},
               {2107, 12, 31}, {1990, 13, 0}, {1990, 15, 31}};
  for (const Case& c : cases) {
    uint16_t word = DosDate(c.year, c.month, c.day);
    // The word is split low byte first: 5 March 1994 is 0x1C65, passed as 0x65 and 0x1C, and
    // decodes to 94, 3, 5.
    DecodedDate date =
        DecodeDosDate(static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8));
    EXPECT_EQ(date.Year2, c.year - 1900) << c.year;
    EXPECT_EQ(date.Month, c.month) << c.year;
    EXPECT_EQ(date.Day, c.day) << c.year;
  }
  // A zero word decodes to month 0 and day 0; it is not raised to 1 January.
  DecodedDate zero = DecodeDosDate(0, 0);
  EXPECT_EQ(zero.Year2, 80);
  EXPECT_EQ(zero.Month, 0);
  EXPECT_EQ(zero.Day, 0);
}

TEST(DosNameTest, DateFromTimeUsesLocalCalendar) {
  const char* old = getenv("TZ");
  // Copied before the first setenv, which may invalidate the text that getenv returned. Afterwards
  // `old` is only tested for null, never read through.
  std::string saved = old ? old : "";
  // 1996-12-31 23:30 UTC is already 1 January 1997 east of Greenwich.
  const int64_t t = 852075000;
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(DosDateFromTime(t), DosDate(1996, 12, 31));
  // In a POSIX TZ text the sign runs against the usual one: "CET-1" is one hour ahead of UTC,
  // which moves 23:30 to 00:30 of the next day. tzset makes the C library take up the new value.
  setenv("TZ", "CET-1", 1);
  tzset();
  EXPECT_EQ(DosDateFromTime(t), DosDate(1997, 1, 1));
  EXPECT_EQ(DosDateFromTime(0), DosDate(1980, 1, 1));
  EXPECT_EQ(DosDateFromTime(-5000000000LL), DosDate(1980, 1, 1));
  EXPECT_EQ(DosDateFromTime(5000000000LL), DosDate(2107, 12, 31));  // year 2128
  // This time lies some 292 billion years ahead, more than the int year of a struct tm can hold,
  // and must still give the upper limit.
  EXPECT_EQ(DosDateFromTime(INT64_MAX), DosDate(2107, 12, 31));
  // Tests that follow in this process share the environment, so an unset TZ is removed again
  // instead of being left set to an empty text.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace vorn
