// Checks on the argument made before anything is written, even the message files.
#ifndef DEDEVUZ_DRIVER_ARGUMENT_CHECKS_H
#define DEDEVUZ_DRIVER_ARGUMENT_CHECKS_H

#include <string>

// True, after saying so on the standard error the program was given, when the argument names
// one of the message files (stdout.txt or stderr.txt in the current directory), itself, through
// a link, or by another spelling where case is ignored: opening the message files empties
// them, and would destroy the input before it is read.
bool refuses_message_file_argument(const std::string& argument);

#endif  // DEDEVUZ_DRIVER_ARGUMENT_CHECKS_H
