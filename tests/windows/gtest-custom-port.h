// GoogleTest's hook for a port's own pieces (gtest/internal/custom/gtest-port.h), for the
// Windows test build: scripts/test-windows.sh builds GoogleTest from Debian's source with
// this file in that place. MinGW-w64's C++ library of the win32 thread model has no
// std::mutex or std::condition_variable, which GoogleTest 1.12's Notification is made of;
// this Notification waits without them. GoogleTest uses it only to start the threads of its
// own tests; the suite here starts none.
#ifndef GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_
#define GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;
  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing

#endif  // GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_
