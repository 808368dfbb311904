// Every message the program writes, each in one place: the texts a user reads in stdout.txt
// and stderr.txt. NAME is the argument as given, OUT the output's name, PATH a palette file's.
#ifndef DEDEVUZ_DRIVER_MESSAGES_H
#define DEDEVUZ_DRIVER_MESSAGES_H

#include <string>

// Standard output.
void say_usage();                                  // the usage text, for a wrong argument count
void say_library_cannot_start();                   // "Fatal error: unable to activate ..."
void say_cannot_open(const std::string& name);     // "can't open NAME"
void say_not_a_good_pcx(const std::string& name);  // "NAME is not a good .pcx Font"
void say_colour_picture(const std::string& name, int bits);  // "... (24-bit colours; ...)"
void say_good_pcx(int cell_width, int cell_height);  // "Good .pcx font, ..." and "making_dc6..."
void say_not_a_good_dc6(const std::string& name);    // "NAME is not a good .dc6 Font"
void say_making_pcx();                               // "making_pcx...", no line end
void say_making_pcx_failed();                        // "ERROR", ending that line
void say_making_pcx_done(int cell_width, int cell_height);  // "ok : each character is ..."

// Standard error.
void say_cannot_write(const std::string& output_name);  // "can't write OUT"
void say_output_is_input(const std::string& output_name);
void say_cannot_open_dc6(const std::string& name);
void say_not_enough_memory(long long size, const std::string& name);  // no line end
void say_cannot_open_palette(const std::string& path);
void say_cannot_read_palette(const std::string& path);

// Why a message file could not be written.
enum class MessageFileProblem {
  directory,      // a directory has its name
  link,           // a link has its name, and is not followed
  cannot_create,  // it cannot be created, nor an old one replaced
};

// On the stream whose file `file` is (standard output for "stdout.txt", standard error for
// "stderr.txt"), still the one the program was started with: "can't write FILE (WHY): its
// messages follow here".
void say_message_file_unwritable(const std::string& file, MessageFileProblem why);

#endif  // DEDEVUZ_DRIVER_MESSAGES_H
