// On Windows, the tests of output_file_test.cpp, hostile_input_test.cpp and
// failure_paths_test.cpp, which are written with POSIX calls, each skipped with its reason,
// so that the Windows run lists every test of the suite (scripts/test-windows.sh checks that
// no test is missing). Where Windows has a counterpart of what a test shows, the reason names
// the test in windows_runs_test.cpp that shows it.
#include <gtest/gtest.h>

namespace {

#define SKIPPED_ON_WINDOWS(suite, name, reason) \
  TEST(suite, name) { GTEST_SKIP() << reason; }

SKIPPED_ON_WINDOWS(OutputFile, ASignalDuringTheWriteRemovesTheTemporaryFile,
                   "POSIX signals; Windows: Ctrl-C under Wine in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(OutputFile, AnIgnoredSignalStaysIgnored,
                   "POSIX signals (SIGHUP under nohup): Windows has none")
SKIPPED_ON_WINDOWS(OutputFile, OnlyACommittedFileTakesItsName,
                   "written with fork and POSIX calls; Windows: "
                   "WindowsFiles.OnlyACommittedFileTakesItsName")

SKIPPED_ON_WINDOWS(HostileFontRuns, EachFileOfTheTableIsAnsweredWithinTheMemoryOfATinyFont,
                   "measures peak memory with ptrace and /proc; Windows: every file of the "
                   "table is run and compared with the Linux build in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(HostileSheetRuns, EachFileOfTheTableIsAnsweredWithinTheMemoryOfATinySheet,
                   "measures peak memory with ptrace and /proc; Windows: every file of the "
                   "table is run and compared with the Linux build in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(HostileRuns, InputsThatAreNotRegularFilesAreNotRead,
                   "FIFOs and POSIX devices; Windows: "
                   "WindowsRuns.InputsThatAreNotFilesAreNotRead")
SKIPPED_ON_WINDOWS(HostileRuns, AFileLargerThanTheMemoryIsAnsweredCleanly,
                   "setrlimit(RLIMIT_AS); Windows: WindowsFiles.SizesBeyond4GiBAreMeasured")
SKIPPED_ON_WINDOWS(HostileRuns, MessageFilesThatAreFifosLoseTheirMessagesAndTheRunGoesOn,
                   "FIFOs: Windows has none in the file system; Windows: "
                   "WindowsRuns.AMessageFileThatCannotBeMadeLeavesItsMessagesOnTheConsole")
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
SKIPPED_ON_WINDOWS(FailurePaths, AnInterruptedRunLeavesTheOldOutputAndNoTemporaryFile,
                   "POSIX signals; Windows: Ctrl-C under Wine in scripts/test-windows.sh")
SKIPPED_ON_WINDOWS(FailurePaths, AnOldOutputIsReplacedByANewFileWithTheModeOfANewFile,
                   "POSIX modes and umask: Windows files have none")

}  // namespace
