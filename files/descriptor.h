// A file descriptor closed when it goes out of scope.
#ifndef DEDEVUZ_FILES_DESCRIPTOR_H
#define DEDEVUZ_FILES_DESCRIPTOR_H

#include <unistd.h>

struct Descriptor {
  int fd;
  explicit Descriptor(int descriptor) : fd(descriptor) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

#endif  // DEDEVUZ_FILES_DESCRIPTOR_H
