// On Windows, the tests of output_file_test.cpp, hostile_input_test.cpp, failure_paths_test.cpp
// and message_files_test.cpp, which are written with POSIX calls, each skipped with its reason,
// so that the Windows run lists every test of the suite (scripts/test-windows.sh checks that
// no test is missing). Where Windows has a counterpart of what a test shows, the reason names
// the test in windows_runs_test.cpp that shows it.
#include <gtest/gtest.h>

namespace {

// Makes a real gtest test of the given suite and name whose body does nothing but skip, so it is
// registered, listed and can be filtered like its POSIX namesake, and is reported as skipped
// rather than passed or failed. The reason is streamed into the skip message, so it has to be
// something an ostream takes, here string literals. Commas and semicolons are fine inside the
// quotes, but a comma outside them would split the macro's arguments. The body carries its own
// braces and semicolon, so a use needs none after it. Using one suite and name twice does not
// compile, because TEST would define the same class again.
#define SKIPPED_ON_WINDOWS(suite, name, reason) \
  TEST(suite, name) { GTEST_SKIP() << reason; }

// Suite and name become the test's identity as they are spelled here. The compiler cannot tell
// whether they still match the POSIX test, nor whether a test named inside a reason exists, so a
// renamed test has to be renamed here by hand as well. In a reason, the part before "Windows:"
// says what the POSIX test depends on and the part after it where Windows shows the like. Literals
// on successive lines join into one string with nothing between them, hence the space that ends a
// piece broken between words. Entries of one suite may stand apart, as those of HostileFontRuns
// do: gtest gathers them by suite name.
SKIPPED_ON_WINDOWS(OutputFile, ASignalDuringTheWriteLeavesOnlyTheOldOutput,
                   "POSIX signals; Windows: Ctrl-C under Wine in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(OutputFile, AnIgnoredSignalStaysIgnored,
                   "POSIX signals (SIGHUP under nohup): Windows has none")
SKIPPED_ON_WINDOWS(
    OutputFile, OnlyACommittedFileTakesItsName,
    "written with fork and POSIX calls; Windows: WindowsFiles.OnlyACommittedFileTakesItsName")
SKIPPED_ON_WINDOWS(StatsShowOneFile, OnlyTheSameSizeTimesAndLinkCountMakeOneFile,
                   "POSIX stat fields; Windows tells files apart by volume serial number and file "
                   "index (WindowsRuns.AnOutputIsRefusedWhenItIsTheInput)")
SKIPPED_ON_WINDOWS(HostileFontRuns, EachFileOfTheTableIsAnsweredWithinTheMemoryOfATinyFont,
                   "measures peak memory with ptrace and /proc; Windows: every file of the table "
                   "is run and compared with the Linux build in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(HostileSheetRuns, EachFileOfTheTableIsAnsweredWithinTheMemoryOfATinySheet,
                   "measures peak memory with ptrace and /proc; Windows: every file of the table "
                   "is run and compared with the Linux build in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(HostileSheetRuns, AColourSheetTakesItsFileAndItsIndicesAndNoMore,
                   "measures peak memory with ptrace and /proc")
SKIPPED_ON_WINDOWS(HostileSheetRuns, ColourPicturesWithoutAPaletteFileAreRefusedAsBefore,
                   "measures peak memory with ptrace and /proc; Windows: the colour files of the "
                   "table are run and compared with the Linux build in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(HostileSheetRuns, EachPngFileOfTheTableIsAnsweredWithinTheMemoryOfATinySheet,
                   "measures peak memory with ptrace and /proc; Windows: every file of the PNG "
                   "table is run and compared with the Linux build in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(HostileRuns, InputsThatAreNotRegularFilesAreNotRead,
                   "FIFOs and POSIX devices; Windows: WindowsRuns.InputsThatAreNotFilesAreNotRead")
SKIPPED_ON_WINDOWS(HostileRuns, AFileLargerThanTheMemoryIsAnsweredCleanly,
                   "setrlimit(RLIMIT_AS); Windows: WindowsFiles.SizesBeyond4GiBAreMeasured")
SKIPPED_ON_WINDOWS(HostileRuns, APictureLargerThanTheMemoryIsAnsweredCleanly,
                   "setrlimit(RLIMIT_AS): Windows has none")
SKIPPED_ON_WINDOWS(
    HostileRuns, AFileLargerThanAnyFontOrSheetIsRefusedUnread,
    "measures peak memory with ptrace and /proc; Windows: WindowsFiles.SizesBeyond4GiBAreMeasured")
SKIPPED_ON_WINDOWS(HostileRuns, AMessageFifoWhoseReaderLeavesSendsItsMessagesToTheTerminal,
                   "FIFOs and SIGPIPE: Windows has neither")
SKIPPED_ON_WINDOWS(HostileFontRuns, TheMeasureSeesASheetSizedAllocation,
                   "measures peak memory with ptrace and /proc")
SKIPPED_ON_WINDOWS(FailurePaths, AFullDiskKeepsTheOldOutputAndLeavesNothingBehind,
                   "mounts a small tmpfs: Linux and root only")
SKIPPED_ON_WINDOWS(FailurePaths, AnOutputNameTakenByADirectoryChangesNothing,
                   "written with POSIX calls (modes, links); Windows: "
                   "WindowsRuns.AnOutputNameTakenByADirectoryChangesNothing")
SKIPPED_ON_WINDOWS(FailurePaths, AnOutputIsRefusedExactlyWhenItIsTheInput,
                   "POSIX links; Windows: WindowsRuns.AnOutputIsRefusedWhenItIsTheInput")
SKIPPED_ON_WINDOWS(FailurePaths, FileSystemsThatIgnoreCaseAndModesTakeBothDirections,
                   "FAT and exFAT through FUSE: Linux only; Windows: "
                   "WindowsRuns.AnOutputIsRefusedWhenItIsTheInput (A.DC6.Pcx)")
SKIPPED_ON_WINDOWS(FailurePaths, AFileSizeLimitKeepsTheOldOutputAndLeavesNothingBehind,
                   "setrlimit(RLIMIT_FSIZE) and SIGXFSZ: Windows has neither")
SKIPPED_ON_WINDOWS(FailurePaths, AnInterruptedRunLeavesTheOldOutputAndNoTemporaryFile,
                   "POSIX signals; Windows: Ctrl-C under Wine in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(FailurePaths, AKilledRunLeavesNothingBesideTheOldOutput,
                   "files of no name (O_TMPFILE) and SIGKILL: Linux only; on Windows the output is "
                   "always a named temporary file")
SKIPPED_ON_WINDOWS(FailurePaths, AFileOfNoNameThatCannotBeLinkedThroughProcIsNamedAllTheSame,
                   "O_TMPFILE, /proc and seccomp: Linux only")
SKIPPED_ON_WINDOWS(FailurePaths, WhereTheDirectoryCannotBeListedTwoFilesAreTwo,
                   "POSIX directory modes and users: Windows has none")
SKIPPED_ON_WINDOWS(FailurePaths, AnArgumentThatIsAMessageFileIsRefusedBeforeEitherIsEmptied,
                   "written with POSIX links and FUSE mounts; on Windows the check is the same "
                   "code over the file identity of WindowsRuns.AnOutputIsRefusedWhenItIsTheInput")
SKIPPED_ON_WINDOWS(FailurePaths,
                   AReplacedOutputKeepsTheOldOnesPermissionsAndANewOneHasThoseOfANewFile,
                   "POSIX modes and umask: Windows files have none")
SKIPPED_ON_WINDOWS(MessageFiles, AreReplacedOrTheirMessagesReachTheInheritedStreams,
                   "runs as the user nobody, with POSIX modes, FIFOs and links; Windows: "
                   "WindowsRuns.AMessageFileThatCannotBeMadeLeavesItsMessagesOnTheConsole")
SKIPPED_ON_WINDOWS(MessageFiles, RootsRunNeverWritesInAnotherUsersFile,
                   "POSIX users and modes; Windows: a second name, "
                   "WindowsRuns.AMessageFileThatIsASecondNameOfAnotherIsMadeAnew")
SKIPPED_ON_WINDOWS(MessageFiles, MessagesAFileCannotTakeReachTheTerminal,
                   "mounts a small tmpfs: Linux and root only")
SKIPPED_ON_WINDOWS(MessageFiles, AFileThatFillsUpKeepsItsWholeLines,
                   "mounts a small tmpfs and forks: Linux and root only")
SKIPPED_ON_WINDOWS(OldOutputs, AnOutputOfOtherBytesKeepsTheOldFileAsBak,
                   "FAT and exFAT through FUSE: Linux only; Windows: "
                   "WindowsRuns.AnOutputOfOtherBytesKeepsTheOldFileAsBak")
SKIPPED_ON_WINDOWS(OldOutputs, TheBatchLoopOverAnEditedSheetKeepsTheEdit,
                   "the README's POSIX shell loop; Windows: "
                   "WindowsRuns.AnOutputOfOtherBytesKeepsTheOldFileAsBak")
SKIPPED_ON_WINDOWS(OldOutputs, APlantedLinkOrAnotherUsersFileLendsTheOutputNothing,
                   "POSIX users, modes and set-user-ID programs: Windows has none")
SKIPPED_ON_WINDOWS(OldOutputs, AReplacedOutputOfTheUsersOwnKeepsItsModeGroupAndAcl,
                   "POSIX modes, groups and ACLs: Windows files have none of them")

}  // namespace
