/*
 * Runs the engine as a child process on two pipes, feeds it scripted input in steps and collects
 * all it writes. runEngineSession loops: it releases the next step once its wait text is in the
 * output and its delay has passed, writes that text without blocking, closes the input when the
 * step asks, then polls the output briefly and appends what arrives. It ends when the engine
 * closes its output or the deadline passes, then reaps the child. The other functions are fixed
 * step lists over it, or strip the banner.
 */
#include "e2e/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

long long nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // A monotonic clock, so deadlines don't move when the wall clock is set.
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// The command that starts the engine: TARNIC_ENGINE (words split at blanks,
// such as "wine64 build-windows/tarnic.exe") or the engine built beside the tests.
std::vector<std::string> engineCommand() {
  std::vector<std::string> words;
  const char* command = std::getenv("TARNIC_ENGINE");
  // Unset or empty falls back to TARNIC_BINARY; runs of blanks give no empty words, and there is
  // no quoting.
  if (command == nullptr || *command == 0) return {TARNIC_BINARY};
  std::string word;
  for (const char* p = command;; ++p) {
    if (*p == ' ' || *p == 0) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == 0) break;
    } else {
      word += *p;
    }
  }
  return words;
}

// Starts the engine with its standard input and output on pipes.
pid_t spawnEngine(const std::vector<std::string>& args, int& inFd, int& outFd) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  const pid_t pid = fork();
  // The child closes every pipe end after dup2; if it kept in[1] open, closing the parent's end
  // would never give the engine end of file.
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<std::string> command = engineCommand();
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when exec fails.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // A write after the engine exits then fails instead of killing the test, and a full pipe cannot
  // stall output reading.
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  inFd = in[1];
  outFd = out[0];
  return pid;
}

}  // namespace

EngineRun runEngineSession(const std::vector<SessionStep>& steps, const std::vector<std::string>& args,
                           int timeoutSeconds) {
  int inFd = -1, outFd = -1;
  const pid_t pid = spawnEngine(args, inFd, outFd);
  if (pid < 0) return {"", -1};
  std::string output;
  std::string pending;  // written as the pipe accepts it
  bool closeAfterPending = false;
  std::size_t step = 0;
  long long readySince = -1;  // when the current step's wait condition was met
  const long long deadline = nowMs() + timeoutSeconds * 1000LL;
  bool timedOut = false;
  // Only an external engine's CR LF is folded; a CR split from its LF across reads still folds,
  // since output.back() is checked.
  const bool crlf = std::getenv("TARNIC_ENGINE") != nullptr;
  for (;;) {
    // A step is released only once the previous text is fully written.
    while (inFd >= 0 && pending.empty() && !closeAfterPending && step < steps.size()) {
      const SessionStep& s = steps[step];
      if (readySince < 0) {
        // The delay counts from when waitFor first appears: {"time left\n", 300, "stop\n"} sends
        // stop 300 ms after that text.
        if (!s.waitFor.empty() && output.find(s.waitFor) == std::string::npos) break;
        readySince = nowMs();
      }
      if (nowMs() - readySince < s.delayMs) break;
      pending = s.text;
      closeAfterPending = s.closeInput;
      ++step;
      readySince = -1;
    }
    if (inFd >= 0 && !pending.empty()) {
      const ssize_t n = write(inFd, pending.data(), pending.size());
      if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
      // Any error other than a full pipe drops the rest of the text.
      if (n < 0 && errno != EAGAIN) pending.clear();
    }
    if (inFd >= 0 && pending.empty() && closeAfterPending) {
      close(inFd);
      inFd = -1;
    }
    pollfd fd{outFd, POLLIN, 0};
    // A 2 ms wait keeps the loop checking steps and the deadline.
    poll(&fd, 1, 2);
    if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      const ssize_t n = read(outFd, buf, sizeof buf);
      // End of file: the engine closed its output.
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        // A Windows build writes its line ends as CR LF: the tests see LF.
        if (buf[i] == '\n' && crlf && !output.empty() && output.back() == '\r')
          output.back() = '\n';
        else
          output += buf[i];
      }
    }
    if (nowMs() > deadline) {
      timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
  }
  if (inFd >= 0) close(inFd);
  close(outFd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (timedOut || !WIFEXITED(status)) return {output, -1};
  return {output, WEXITSTATUS(status)};
}

EngineRun runEngineProcess(const std::string& input, const std::vector<std::string>& args,
                           int timeoutSeconds) {
  // One step with no wait or delay: all input, then end of input.
  return runEngineSession({{"", 0, input, true}}, args, timeoutSeconds);
}

std::string afterBanner(const std::string& output) {
  const std::size_t n = std::strlen(BANNER);
  if (output.compare(0, n, BANNER) != 0) return "<no banner>" + output;
  return output.substr(n);
}

EngineRun searchUntilCurrentMove(const std::string& lines) {
  // Stop follows the first currmove line; quit follows the answer.
  return runEngineSession({{"", 0, lines}, {"info currmove ", 0, "stop\n"}, {"bestmove", 0, "quit\n"}}, {},
                          30);
}
