#include "platform/host_process/exit_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

namespace vorn {

namespace {

bool Ignored(int signal_number) {
  struct sigaction action;
  return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

void Ignore(int signal_number, struct sigaction* old) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal_number, &ignore, old);
}

}  // namespace

ExitSignals::ExitSignals() {
  Ignore(SIGPIPE, &old_pipe_);
  Ignore(SIGXFSZ, &old_file_size_);
  sigemptyset(&signals_);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
    if (!Ignored(signal_number)) sigaddset(&signals_, signal_number);
  }
  // Blocking it does not keep a stopped process from going on.
  sigaddset(&signals_, SIGCONT);
  sigset_t blocked = signals_;
  sigaddset(&blocked, SIGTTOU);
  sigaddset(&blocked, SIGTTIN);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  signal_fd_ = signalfd(-1, &signals_, SFD_CLOEXEC | SFD_NONBLOCK);
  wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

ExitSignals::~ExitSignals() {
  if (signal_fd_ >= 0) close(signal_fd_);
  if (wake_fd_ >= 0) close(wake_fd_);
  sigaction(SIGPIPE, &old_pipe_, nullptr);
  sigaction(SIGXFSZ, &old_file_size_, nullptr);
}

int ExitSignals::Wait(int timeout_ms) {
  pollfd waits[2] = {{signal_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  int ready = poll(waits, 2, timeout_ms);
  if (ready <= 0) return 0;
  if (waits[0].revents & POLLIN) {
    signalfd_siginfo info;
    if (read(signal_fd_, &info, sizeof info) == sizeof info)
      return static_cast<int>(info.ssi_signo);
  }
  if (waits[1].revents & POLLIN) {
    uint64_t count;
    ssize_t got = read(wake_fd_, &count, sizeof count);
    (void)got;  // a failed read only means there was nothing to clear
  }
  return 0;
}

void ExitSignals::Wake() {
  uint64_t one = 1;
  ssize_t put = write(wake_fd_, &one, sizeof one);
  (void)put;  // the counter is full: a wake is pending anyway
}

void ExitSignals::StopAsJob() {
  // Sent to this thread alone, the one where it is not blocked: its default
  // action stops the whole process, and the shell sees its job stopped.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

}  // namespace vorn
