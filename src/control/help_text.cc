/*
 * Supplies the texts behind --help and --version, each handed out as a fresh string. Nothing is
 * printed here and no state is kept, so a caller may ask at any time and decides itself where the
 * text goes. The help is one fixed literal: its numbers, option names and exit statuses are not
 * drawn from the code that acts on them. The version line, by contrast, is put together from the
 * header's constant.
 */
#include "control/help_text.h"

namespace vorn {

// A change of behaviour has to be carried into this text by hand. The options stand in the order
// of OptionTable, and each entry's help there repeats how the description begins here: for --quiet
// both start with "write nothing, no screen either, unless". Moving an option or rewording the
// start of its description therefore means changing both places. The worked numbers have to stay
// true as well: in /NC:\BBS\CDLIST\DISC the name part DISC has n = 4, which leaves 10^(8-4) =
// 10,000 numbers, DISC0 to DISC9999.
std::string HelpText() {
  // In a raw string backslashes and quotes stand for themselves, so paths are written just as the
  // user types them. The literal ends at the first closing parenthesis directly followed by a
  // double quote, so the text must not contain that pair, and a C++ comment put inside would be
  // shown to the user. The text starts right after the opening parenthesis, which avoids an empty
  // first row. A row may have 80 characters, as the test checks; the first has 71, though its
  // source line has 83, because the code before it takes 12.
  return R"(Usage: vorn [OPTION]... /A<level> /G<group> /P<CD path> /N<list prefix>
                        [/C<column>] [/F<list name>]

Turns every directory below the CD path that holds a list of its files
(FILES.BBS) into a file area of the BBS: one record appended to FILECFG.PRO
in the current directory, and a list file with each listed file's real size
and date.

Switches (a slash, a letter and the value with nothing between; letters in
any case; a value ends at the next blank; only the first 80 characters of
the command line are read, and a run whose switches they cut is refused):
  /A<level>    access level of every new area (required)
  /G<group>    group number of every new area (required)
  /P<path>     CD directory whose subdirectories become areas, without a
               trailing backslash: /PD: for the whole disc (required)
  /N<prefix>   drive, path and start of the list file names (required):
               /NC:\BBS\CDLIST\DISC gives DISC0.BBS, DISC1.BBS, ...
               Every directory takes a number, those without a list too,
               so the numbers have gaps. A name part of n characters (n up
               to 7) numbers 10^(8-n) directories; one of 8 numbers none.
  /C<column>   column where descriptions start in the CD's lists (default 14,
               1 to 480)
  /F<name>     name of the list in each CD directory (default FILES.BBS; a
               whole 8.3 name of up to 12 characters)
A number that does not fit its field is stored as DOS stores it (a level of
-1 as 65535, a group of 257 as 1), with a warning; one that is no number at
all (/A3S) is refused.
Every word is one of the switches with its value, each switch once; anything
else is refused, naming the word (hello, /X5, /A35 /A10, -dry-run for
--dry-run, the rest of a value that held a blank, /? among switches). A
number switch joined to the next (/A35/G1) is read as DOS reads it, with a
warning; a switch inside a path or name (/NC:/CDLIST/DISC) is refused. So are
an empty /A or /G (/A 35), an /N with a drive and no backslash after it
(/NC:BBSDISC: the shell took the backslashes) and a /P ending in a backslash.

The CD's lists: lines end in CR LF or LF alone; an entry's name is its first
12 characters up to the first blank; a line keeps its first 480 characters.
Limits: a directory path of 63 characters, a list file path of 65, 65,535
directories; what lies beyond one is left out and counted.

Drives: DOS drive X: is the host directory (or ISO 9660 or CUE/BIN disc
image, or ZIP, 7z, RAR, LZH, CAB, ARJ or tar (plain or gzip, bzip2 or xz
compressed) archive, read-only) named by the environment variable
VORN_DRIVE_X. The current drive is the mapped drive whose directory holds
the working directory; FILECFG.PRO is looked up there.
DOS sees a CD's 8.3 names: a drive on an iso9660 mount without norock,nojoliet
or on a fuseiso mount (Rock Ridge or Joliet names) gets a note; name the
image file as the drive instead.
  cd /srv/bbs
  VORN_DRIVE_C=/srv VORN_DRIVE_D=/mnt/cdrom \
    vorn /A35 /G1 /PD: '/NC:\BBS\CDLIST\DISC'
In a Unix shell, put values with backslashes in single quotes or double each
backslash (/NC:\\BBS\\CDLIST\\DISC).
On Windows (vorn.exe) VORN_DRIVE_X takes a Windows path: D:\, a folder,
an image or archive file (E:\ISO\SIMTEL.ISO) or a share (\\SERVER\CDS);
every image and archive above is read there too.

Options (taken before the switches are read; they never change a switch;
-- ends them; a value follows its option as --report FILE or --report=FILE;
/? alone on the command line shows this help too):
  -h, --help            show this help and exit
  -V, --version         show the version and exit
      --dry-run         do the whole run, console texts included, but create,
                        append and lock nothing; the summary says what would
                        have been made
      --quiet           write nothing, no screen either, unless something
                        failed or was left out; then the notes and the
                        summary on standard error
      --skip-imported   pass over every directory that already stands as an
                        area's file directory in FILECFG.PRO with its list
                        holding lines; a record whose list is missing or
                        empty gets its list written, no second record
                        (completes a run that stopped half-way; a second run
                        changes nothing)
      --allow-reimport  make the areas again that FILECFG.PRO holds already
                        (the same file directory and list file); without
                        it, and without --skip-imported, a second import of
                        a disc is refused
      --allow-misaligned
                        append to a FILECFG.PRO whose length is not a whole
                        number of 266-byte records; refused without it
      --wait            wait for another run on the same BBS to end instead of
                        failing with status 32, and up to 30 seconds for a
                        list file another program holds locked
      --undo            take the last run back instead of importing: its
                        records and list lines, the lists it made removed,
                        while FILECFG.PRO and the lists still end with what
                        it wrote (the run journal VORNRUN.JNL says what that
                        is); otherwise status 5 and nothing changed; no
                        switches needed; with --dry-run, say what it would
                        take back
      --no-journal      run without the journal VORNRUN.JNL (a BBS directory
                        that cannot hold it, a damaged one to leave alone):
                        a run cut off is then not completed by the next,
                        and --undo cannot take it back
      --no-read-ahead   read the CD from the run's own thread alone, one
                        request at a time (for a FUSE server that fails when
                        several threads read it at once)
      --dosbox-conf [FILE]
                        map the drives that the [autoexec] mount and imgmount
                        lines of a DOSBox configuration mount (also
                        VORN_DOSBOX_CONF); VORN_DRIVE_X still wins for X:.
                        Without FILE, the newest dosbox-VERSION.conf where
                        DOSBox keeps its own (~/.dosbox; on Windows
                        %LOCALAPPDATA%\DOSBox), named in a note. The next
                        word is FILE unless it begins with - or is a switch
                        (a / before each of A, C, F, G, N, P: /A35, /A35/G1);
                        --dosbox-conf=FILE always takes FILE
      --report FILE     append a line for every directory the run comes to
                        to FILE, made when missing (tab-separated: number,
                        directory, outcome, area, list file, entries, not
                        found, their names, left out; see the manual page);
                        - writes it to standard output, which then carries
                        the report alone
      --describe        make an area of every directory that has files but no
                        list, its list made from the files as DOS lists them;
                        every listed file that is there is kept: one without
                        a description takes the line of DESCRIPT.ION, else
                        the FILE_ID.DIZ or DESC.SDI of an archive (.ZIP .ARJ
                        .LZH .LHA .7Z .RAR .CAB .TAR .TGZ), else none
      --area-names KIND
                        name each area after its directory's name (name, the
                        default), its path below /P (path, WIN\UTILS), its
                        line in the parent's DESCRIPT.ION (described), or the
                        name a file gives its DOS path (file:FILE, lines of
                        path, blanks or a TAB, an optional <DIR>, name: a
                        disc's DIRS.TXT; or a 00-INDEX.TXT's "path:" blocks);
                        at most 79 characters
      --areas           show the areas FILECFG.PRO in the current directory
                        holds instead of importing, one line each within 80
                        columns: number, name, level, group, file directory,
                        list file; with --report FILE (- for standard
                        output) as tab-separated lines; no switches needed
      --check-areas     check that every area of FILECFG.PRO in the current
                        directory still stands, through the drives mapped
                        now: its file directory there, its list file there
                        and holding lines, no list file shared with another
                        area; each area that fails is named on standard
                        error with why (status 1); writes nothing
      --columns auto    read each list's own columns: its descriptions start
                        after the name and any size, date, time and | mark
                        half of its lines with columns carry; headings and
                        <DIR> lines are no entries (without it, /C says where)

Notes (what was left out or looks mistyped, and why) and, at the end, the
summary (areas made, entries written, entries left out by cause, directories
without a list or over a limit) go to standard error. The text screen is
drawn only when standard output is a terminal that can show it (not
TERM=dumb) and the run is in its foreground; otherwise a window's lines go
to standard error, answered at once. With standard output sent to a file
or a pipe and standard error a terminal, the run shows its progress there
on one line rewritten in place (directories done of those found so far,
areas made, what a slow disc keeps it waiting for) and takes it off at the
end; in the background, with --quiet or without a terminal, there is none.

Exit status:
  0    the run completed; also --help, -h, /?, --version and -V, --undo
       with no run to take back, --areas, and --check-areas when every area
       holds
  1    the run completed, but something was left out or could not be read (a
       damaged list or disc, a directory over a limit, a list file path over
       65 characters, a link leading outside its drive, a name differing
       from another only in case), or nothing was imported (no directory
       below /P holds a list); listed files not found and entries without a
       description leave it 0; or nothing was written because the run cannot
       be used as given (a required switch missing, a word that is no
       switch or a switch given twice, a value that is no number or an
       empty /A or /G, an /N with a drive and no backslash after it, a /P
       ending in a backslash, a /C outside 1 to 480, a command line cut
       across a switch, a /N prefix too long for the areas' list file
       names, a /N directory DOS cannot reach, a second import of the same
       disc, a list file FILECFG.PRO names for an area of another directory,
       a FILECFG.PRO that is not a whole number of records, an unknown
       option or one without its value, an --area-names kind or names file
       that cannot be used, a DOSBox configuration that cannot be read or
       found); or --check-areas found an area that does not hold; or
       --areas or --check-areas read a FILECFG.PRO that is not a whole
       number of records up to its last whole one
  2    FILECFG.PRO is missing (VORN never creates it), or a list file could
       not be created (the open after the failed creation finds no file)
  3    a path does not exist (the /N or /P directory, or /P names a file; an
       unmapped drive, a disc image or archive that cannot be read, the
       --report file's directory)
  4    too many open files
  5    access denied: an existing file cannot be opened for writing
       (FILECFG.PRO, a list, VORNRUN.JNL, the --report file), or a write
       failed (a full disk); or the BBS's files were changed since a run that
       did not end, or --undo cannot take the last run back (nothing is
       changed)
  8    not enough memory
  32   locked by another program (another VORN run on this BBS, or
       FILECFG.PRO or a list file the BBS holds locked)
  129, 130, 131, 143
       ended by SIGHUP, SIGINT (Ctrl+C), SIGQUIT, SIGTERM
)";
}

// The first operand has to be a std::string: a literal and the kVersion array would both decay to
// pointers, which cannot be added. With kVersion at "1.05" the result is "vorn 1.05" and a line
// feed, ten characters. The test builds its expected value from kVersion too, so a new version
// number needs no change here or there.
std::string VersionText() { return std::string("vorn ") + kVersion + "\n"; }

}  // namespace vorn
