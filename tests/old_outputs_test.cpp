// What a run keeps of the file its output replaces: the file itself, as OUT.bak, when its bytes
// differ from the new ones, in both directions and where there are no hard links (FAT and exFAT
// through FUSE); the permission bits, the group and the ACL of a file of the running user's
// own; and nothing of a link or of another user's file, even when root runs in a directory
// where anyone may plant files.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

constexpr uid_t kNobody = 65534;

Bytes test_font() {
  GlyphSheetPtr sheet = make_bitmap(16, 16, random_pixels(256, 51));
  return font_bytes_of(sheet.get(), 1, 1);
}

// Where a case runs: the scratch directory (ext4, as a rule: hard links), or FAT or exFAT
// through FUSE (none). Empty `path`, after saying why, when it cannot be had.
struct Place {
  ScratchDir dir;
  std::unique_ptr<FuseDisk> disk;
  std::string path;
  explicit Place(const char* kind) {
    if (kind == nullptr) {
      path = dir.path;
      return;
    }
    disk.reset(new FuseDisk(dir, kind));
    if (disk->mounted) {
      path = disk->path;
    } else {
      std::printf("skipped on %s: %s\n", kind, disk->why_not.c_str());
    }
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

std::string kept_message(const std::string& output) {
  return "the old " + output + " is kept as " + output + ".bak\n";
}

TEST(OldOutputs, AnOutputOfOtherBytesKeepsTheOldFileAsBak) {
  // Both directions: a sheet's run replaces the user's original font. The same bytes leave
  // no .bak, and an older .bak stays then; other bytes replace it.
  const Bytes sheet = small_sheet();
  const Bytes font = test_font();
  const Bytes old_bytes(300, 0x21);
  const Bytes older_bak(7, 0x22);
  const struct {
    const char* what;
    bool has_old;      // an old output of old_bytes
    bool same_bytes;   // the old output is what the run writes
    bool has_old_bak;  // an older .bak of older_bak
    bool kept;         // the old output is kept as .bak
  } cases[] = {
      {"no old output", false, false, false, false},
      {"an old output of other bytes", true, false, false, true},
      {"an old output of other bytes, and an older .bak", true, false, true, true},
      {"an old output of the same bytes", true, true, false, false},
      {"an old output of the same bytes, and an older .bak", true, true, true, false},
  };
  for (const char* kind : {static_cast<const char*>(nullptr), "exfat", "fat"}) {
    const Place place(kind);
    if (place.path.empty()) continue;
    for (const bool to_sheet : {true, false}) {
      const std::string input = to_sheet ? "font.dc6" : "font.pcx";
      const std::string output = to_sheet ? "font.pcx" : "font.dc6";
      // What the run writes.
      ScratchDir fresh;
      write_file(fresh.file(input), to_sheet ? font : sheet);
      ASSERT_EQ(run_program(fresh.path, {kProgram, input}).status, 0);
      const Bytes written = read_file(fresh.file(output));
      int n = 0;
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kind ? kind : "scratch directory") + ", " + input + ": " + c.what);
        // A directory of its own for each case: fusefat loses track of files removed and made
        // again under the same name.
        const std::string where = place.file(input + "-" + std::to_string(n++));
        make_directory(where);
        write_file(where + "/" + input, to_sheet ? font : sheet);
        if (c.has_old) write_file(where + "/" + output, c.same_bytes ? written : old_bytes);
        if (c.has_old_bak) write_file(where + "/" + output + ".bak", older_bak);
        const RunResult run = run_program(where, {kProgram, input});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, to_sheet ? font_run_messages(1, 1) : sheet_run_messages(1, 1));
        EXPECT_EQ(run.err, c.kept ? kept_message(output) : "");
        EXPECT_EQ(read_file(where + "/" + output), written);
        std::vector<std::string> names = {input, output, "stderr.txt", "stdout.txt"};
        if (c.kept || c.has_old_bak) names.push_back(output + ".bak");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(list_dir(where), names);
        if (c.kept) {
          EXPECT_EQ(read_file(where + "/" + output + ".bak"), old_bytes);
        } else if (c.has_old_bak) {
          EXPECT_EQ(read_file(where + "/" + output + ".bak"), older_bak);
        }
      }
    }
  }
}

TEST(OldOutputs, TheBatchLoopOverAnEditedSheetKeepsTheEdit) {
  // The README's loop, run again after the user edited a sheet it made: the sheet is made
  // anew, the edit kept as font16.pcx.bak, and a third run (same bytes) leaves it there. Put
  // back, the edited sheet makes a font; the original font is kept as font16.dc6.bak.
  ScratchDir dir;
  const Bytes font = test_font();
  write_file(dir.file("font16.dc6"), font);
  const std::string bin = std::string(kProgram).substr(0, std::string(kProgram).rfind('/'));
  RunOptions options;
  const std::string path = bin + ":/usr/bin:/bin";
  options.path_env = path.c_str();
  const std::string loop = "for f in *.dc6; do dedevuz \"$f\" || cat stdout.txt stderr.txt; done";
  ASSERT_EQ(run_program(dir.path, {"/bin/sh", "-c", loop}, "/bin/sh", options).status, 0);
  const Bytes made = read_file(dir.file("font16.pcx"));
  // The edit: glyph 1's pixel (its cell's only pixel) takes index 200.
  DecodedPcx picture = decode_pcx(made);
  ASSERT_TRUE(picture.ok);
  picture.pixels[1] = 200;
  const Bytes edited_sheet = make_pcx(16, 16, picture.pixels, default_sheet_colours());
  ASSERT_NE(edited_sheet, made);
  write_file(dir.file("font16.pcx"), edited_sheet);

  RunResult run = run_program(dir.path, {"/bin/sh", "-c", loop}, "/bin/sh", options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(1, 1));
  EXPECT_EQ(run.err, kept_message("font16.pcx"));
  EXPECT_EQ(read_file(dir.file("font16.pcx")), made);
  EXPECT_EQ(read_file(dir.file("font16.pcx.bak")), edited_sheet);
  run = run_program(dir.path, {"/bin/sh", "-c", loop}, "/bin/sh", options);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir.file("font16.pcx.bak")), edited_sheet);

  ASSERT_EQ(rename(dir.file("font16.pcx.bak").c_str(), dir.file("font16.pcx").c_str()), 0);
  run = run_program(dir.path, {kProgram, "font16.pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, kept_message("font16.dc6"));
  EXPECT_EQ(read_file(dir.file("font16.dc6.bak")), font);
  GlyphSheetPtr edited_glyphs = make_bitmap(16, 16, picture.pixels);
  EXPECT_EQ(read_file(dir.file("font16.dc6")), font_bytes_of(edited_glyphs.get(), 1, 1));
  EXPECT_EQ(list_dir(dir.path),
            (std::vector<std::string>{"font16.dc6", "font16.dc6.bak", "font16.pcx", "stderr.txt",
                                      "stdout.txt"}));
}

struct stat status_of(const std::string& path) {
  struct stat info = {};
  if (lstat(path.c_str(), &info) != 0) info.st_mode = 0;
  return info;
}

struct PlantedCase {
  const char* what;
  // Puts something of the user nobody's under the output's name, all.pcx; `program` is a
  // set-user-ID program of root's elsewhere.
  std::function<void(const ScratchDir& dir, const std::string& program)> plant;
  bool kept_as_bak;  // the planted file is a regular file of other bytes: kept as all.pcx.bak
};

TEST(OldOutputs, APlantedLinkOrAnotherUsersFileLendsTheOutputNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "plants files as another user and runs as root: root only";
  const Bytes program_bytes(64, 0x7F);
  const Bytes planted_bytes(100, 0x33);
  const PlantedCase cases[] = {
      {"a link to a set-user-ID program",
       [](const ScratchDir& dir, const std::string& program) {
         ASSERT_EQ(symlink(program.c_str(), dir.file("all.pcx").c_str()), 0);
         ASSERT_EQ(lchown(dir.file("all.pcx").c_str(), kNobody, kNobody), 0);
       },
       false},
      {"a world-writable file",
       [&](const ScratchDir& dir, const std::string&) {
         write_file(dir.file("all.pcx"), planted_bytes);
         ASSERT_EQ(chown(dir.file("all.pcx").c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(chmod(dir.file("all.pcx").c_str(), 0777), 0);
       },
       true},
      {"a set-user-ID file of another user's",
       [&](const ScratchDir& dir, const std::string&) {
         write_file(dir.file("all.pcx"), planted_bytes);
         ASSERT_EQ(chown(dir.file("all.pcx").c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(chmod(dir.file("all.pcx").c_str(), 06777), 0);
       },
       true},
  };
  for (const PlantedCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir elsewhere;
    const std::string program = elsewhere.file("su");
    write_file(program, program_bytes);
    ASSERT_EQ(chmod(program.c_str(), 04755), 0);
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 01777), 0);  // as /tmp: sticky, and anyone may write
    write_file(dir.file("all.dc6"), test_font());
    c.plant(dir, program);
    RunOptions options;
    options.umask = 022;
    const RunResult run = run_program(dir.path, {kProgram, "all.dc6"}, kProgram, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, font_run_messages(1, 1));
    // The mode of any new file, root's own.
    const struct stat output = status_of(dir.file("all.pcx"));
    EXPECT_TRUE(S_ISREG(output.st_mode));
    EXPECT_EQ(output.st_mode & 07777, static_cast<mode_t>(0644));
    EXPECT_EQ(output.st_uid, 0u);
    EXPECT_EQ(output.st_gid, 0u);
    EXPECT_TRUE(decode_pcx(read_file(dir.file("all.pcx"))).ok);
    // The program the link led to is as it was.
    EXPECT_EQ(status_of(program).st_mode & 07777, static_cast<mode_t>(04755));
    EXPECT_EQ(read_file(program), program_bytes);
    if (c.kept_as_bak) {
      const struct stat kept = status_of(dir.file("all.pcx.bak"));
      EXPECT_EQ(kept.st_uid, kNobody);
      EXPECT_EQ(read_file(dir.file("all.pcx.bak")), planted_bytes);
      EXPECT_EQ(run.err, "the old all.pcx is kept as all.pcx.bak\n");
    } else {
      EXPECT_FALSE(file_exists(dir.file("all.pcx.bak")));
      EXPECT_EQ(run.err, "");
    }
  }
}

// The access ACL of `path` as getfacl lists it, or "" where it cannot be read.
std::string acl_of(const std::string& path) {
  return command_output("getfacl --omit-header --absolute-names '" + path + "' 2>/dev/null");
}

TEST(OldOutputs, AReplacedOutputOfTheUsersOwnKeepsItsModeGroupAndAcl) {
  if (geteuid() != 0) GTEST_SKIP() << "gives a file another group: root only";
  if (std::system("command -v setfacl >/dev/null && command -v getfacl >/dev/null") != 0) {
    GTEST_SKIP() << "needs setfacl and getfacl (the acl package)";
  }
  const group* users = getgrnam("users");
  const gid_t group_id = users != nullptr ? users->gr_gid : 100;
  for (const char* input : {"font.dc6", "font.pcx"}) {
    const bool font = std::string(input) == "font.dc6";
    const std::string output = font ? "font.pcx" : "font.dc6";
    SCOPED_TRACE(input);
    ScratchDir dir;
    write_file(dir.file(input), font ? test_font() : small_sheet());
    // -rw-rw---- root:users, and the user nobody may read and write it too.
    const std::string old_output = dir.file(output);
    write_file(old_output, Bytes(20, 0x44));
    ASSERT_EQ(chown(old_output.c_str(), 0, group_id), 0);
    ASSERT_EQ(chmod(old_output.c_str(), 0660), 0);
    if (std::system(("setfacl -m u:nobody:rw '" + old_output + "' 2>/dev/null").c_str()) != 0) {
      std::printf("skipped: the scratch directory's file system has no ACLs\n");
      return;
    }
    const std::string acl = acl_of(old_output);
    ASSERT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;
    RunOptions options;
    options.umask = 077;
    const RunResult run = run_program(dir.path, {kProgram, input}, kProgram, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "the old " + output + " is kept as " + output + ".bak\n");
    const struct stat replaced = status_of(old_output);
    EXPECT_EQ(replaced.st_mode & 07777, static_cast<mode_t>(0660));
    EXPECT_EQ(replaced.st_uid, 0u);
    EXPECT_EQ(replaced.st_gid, group_id);
    EXPECT_EQ(acl_of(old_output), acl);
    EXPECT_EQ(read_file(old_output + ".bak"), Bytes(20, 0x44));
  }
}

}  // namespace
