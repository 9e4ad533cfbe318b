/*
 * Opens a pseudo-terminal pair, plays the user at the master side and inspects the terminal's mode
 * through the slave side. The slave's mode is recorded at opening, as the measure for later
 * comparison. A descriptor of -1 means closed, so closing twice does no harm; the mode queries
 * need the slave still open.
 */
#include "support/pseudo_terminal.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace pelatone::testing {
namespace {

// The parts of a mode that a program changes and must give back.
bool sameMode(const termios& a, const termios& b) {
  // Line speeds are left out of the comparison.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

PseudoTerminal::PseudoTerminal() { open(nullptr); }

PseudoTerminal::PseudoTerminal(const termios& mode) { open(&mode); }

void PseudoTerminal::open(const termios* mode) {
  if (::openpty(&master_, &slave_, nullptr, mode, nullptr) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    master_ = slave_ = -1;
    return;
  }
  ::tcgetattr(slave_, &opened_);
}

PseudoTerminal::~PseudoTerminal() {
  closeSlave();
  hangUp();
}

void PseudoTerminal::type(const std::string& keys) const {
  EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

std::string PseudoTerminal::readWaiting() const {
  std::string all;
  pollfd ready{master_, POLLIN, 0};
  char buffer[4096];
  // The 100 ms start anew after each piece, so a steady writer keeps this loop going.
  while (::poll(&ready, 1, 100) > 0) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    all.append(buffer, static_cast<std::size_t>(n));
  }
  return all;
}

std::string PseudoTerminal::readUntilClosed() const {
  std::string all;
  char buffer[4096];
  for (;;) {
    // On Linux this read fails with EIO once the last descriptor of the slave side is closed,
    // duplicates included; that failure is the normal end here.
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      all.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return all;  // the slave side is closed
    }
  }
}

void PseudoTerminal::waitForRawMode() const {
  // A failing tcgetattr also ends the loop, so a closed slave cannot hang the test.
  for (termios now{}; ::tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON);) {
    std::this_thread::yield();
  }
}

bool PseudoTerminal::canonical() const {
  termios now{};
  ::tcgetattr(slave_, &now);
  return (now.c_lflag & ICANON) != 0;
}

bool PseudoTerminal::modeAsOpened() const {
  termios now{};
  return ::tcgetattr(slave_, &now) == 0 && sameMode(opened_, now);
}

void PseudoTerminal::hangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PseudoTerminal::closeSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

}  // namespace pelatone::testing
