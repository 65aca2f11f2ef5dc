/*
 * Checks the byte paths beneath a session: descriptor lines, character and telnet filters, the
 * line settle_session picks, raw mode and signals. Pipes, a socket pair and pseudo-terminals play
 * the far end, so a test writes raw bytes on one side and compares what comes out on the other.
 * Where a call may sleep or a signal may kill, a forked child runs it and the parent judges by the
 * wait status. Environment variables belong to the whole process, so the tests that set them also
 * clear them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "comkit/byte_filters.h"
#include "comkit/comkit.h"
#include "comkit/fd_line.h"
#include "comkit/session.h"
#include "fixture.h"

using namespace comkit;

namespace {

// Everything readable on fd right now.
std::string drain(int fd) {
  std::string out;
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  // The zero timeout makes an idle descriptor give an empty string instead of blocking, which lets
  // tests assert that nothing was sent. A closed far end can also report POLLIN, and the read of 0
  // bytes then ends the loop.
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Owns both ends, with -1 marking one that is already closed. Tests declare pipes before the line
// that uses them, so the line is destroyed first, while its descriptors are still open.
struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    r = fds[0];
    w = fds[1];
  }
  ~Pipe() {
    if (r >= 0) close(r);
    if (w >= 0) close(w);
  }
  // A reader sees end of input only when the last copy of the write end is closed, including
  // copies a forked child inherited.
  void close_write() {
    close(w);
    w = -1;
  }
};

TEST(FdLine, OutputWaitsForAFlush) {
  Pipe caller, screen;
  FdLineConfig c;
  c.remote_out = caller.w;
  c.local_out = screen.w;
  FdLine line(c);
  line.send("ab");
  line.local_write("cd");
  // Nothing may have reached the pipe yet: both outputs are held back until the flush.
  EXPECT_EQ(drain(caller.r), "");
  line.flush();
  EXPECT_EQ(drain(caller.r), "ab");
  EXPECT_EQ(drain(screen.r), "cd");
  line.send("e");
  line.wait(0);  // a wait flushes first
  EXPECT_EQ(drain(caller.r), "e");
}

// All three bytes and the end of input are in place before the line first looks. Carrier must
// still hold until the keys have been handed out, or a caller's last keys would be lost.
TEST(FdLine, EndOfInputDropsCarrierOnceTheKeysAreTaken) {
  Pipe in, out;
  FdLineConfig c;
  c.remote_in = in.r;
  c.remote_out = out.w;
  c.mirrors = false;
  FdLine line(c);
  ASSERT_EQ(write(in.w, "a\r\n", 3), 3);
  in.close_write();
  EXPECT_TRUE(line.carrier());
  EXPECT_TRUE(line.data_ready());
  EXPECT_EQ(line.receive(), 'a');
  EXPECT_EQ(line.receive(), '\r');  // CR LF is one Return
  EXPECT_TRUE(line.carrier());      // gone only when more input is wanted
  // This call has to come before the carrier check, because asking for more input is what
  // discovers the end.
  EXPECT_FALSE(line.data_ready());
  EXPECT_FALSE(line.carrier());
  EXPECT_FALSE(line.mirrors_caller());
}

TEST(FdLine, OutputFailureDropsCarrier) {
  Pipe out;
  FdLineConfig c;
  c.remote_out = out.w;
  FdLine line(c);
  // With no reader left, the flush's write fails with EPIPE.
  close(out.r);
  // Keeps the destructor from closing the same number again, which could by then belong to another
  // descriptor.
  out.r = -1;
  // By default SIGPIPE would kill the whole test program before the failed write could be
  // reported.
  signal(SIGPIPE, SIG_IGN);
  line.send("x");
  line.flush();
  EXPECT_FALSE(line.carrier());
}

TEST(FdLine, LocalKeyboardThatEnds) {
  Pipe kb;
  FdLineConfig c;
  c.local_in = kb.r;
  FdLine line(c);
  ASSERT_EQ(write(kb.w, "q\n", 2), 2);
  kb.close_write();
  EXPECT_TRUE(line.local_key_ready());
  EXPECT_EQ(line.local_key(), 'q');
  EXPECT_EQ(line.local_key(), '\r');  // a lone LF is a Return
  // The LF after q has already been delivered as Return, so only now is the keyboard both empty
  // and ended.
  EXPECT_FALSE(line.local_key_ready());
  EXPECT_TRUE(line.local_input_closed());
}

TEST(FdLine, NoKeyboardCountsAsClosed) {
  FdLineConfig c;
  FdLine line(c);
  EXPECT_FALSE(line.local_key_ready());
  EXPECT_TRUE(line.local_input_closed());
}

TEST(FdLine, Utf8ForTheCallerAndTheLocalScreen) {
  Pipe caller, screen, in;
  FdLineConfig c;
  c.remote_in = in.r;
  c.remote_out = caller.w;
  c.local_out = screen.w;
  c.local_utf8 = true;
  c.options.utf8_remote = true;
  FdLine line(c);
  line.send("a\xaf\x1b[0m");
  line.local_write("\xc4\r\n");
  line.flush();
  EXPECT_EQ(drain(caller.r), "a\u00bb\x1b[0m");
  EXPECT_EQ(drain(screen.r), "\u2500\r\n");
  // Two bytes, three bytes and one byte make the six. The character without a CP437 byte vanishes
  // with no substitute, so the next key after 0x82 is the exclamation mark.
  ASSERT_EQ(write(in.w, "\u00e9\u20ac!", 6), 6);  // é has a CP437 byte, € has none
  EXPECT_TRUE(line.data_ready());
  EXPECT_EQ(line.receive(), 0x82);
  EXPECT_EQ(line.receive(), '!');
}

TEST(Charset, Cp437) {
  // The bell and escape bytes stay control bytes instead of turning into the glyphs CP437 draws
  // for them, so escape sequences survive the conversion.
  EXPECT_EQ(cp437_to_utf8("\xaf\xb0\xdb\xe1\xff\x07\x1b"), "\u00bb\u2591\u2588\u00df\u00a0\x07\x1b");
  EXPECT_EQ(unicode_to_cp437(U'\u00bb'), 0xaf);
  EXPECT_EQ(unicode_to_cp437(U'A'), 'A');
  EXPECT_EQ(unicode_to_cp437(U'\u20ac'), -1);
}

// In each case data is what the program gets to read and reply is what goes back to the client.
// Requests for echo and go-ahead suppression get no reply, since a telnet line offers both itself
// when it opens, as the SocketLine test shows. Other options are answered only when their state
// changes: DO 24 sent twice earns a single WONT 24. That silence keeps two ends from answering
// each other forever.
TEST(Telnet, Filter) {
  using T = TelnetFilter;
  struct Case {
    const char* name;
    std::string in, data, reply;
  } cases[] = {
      {"plain", "abc", "abc", ""},
      {"escaped 0xff", std::string{'a', char(T::kIac), char(T::kIac), 'b'}, "a\xff" "b", ""},
      {"our options accepted", std::string{char(T::kIac), char(T::kDo), char(T::kEcho), char(T::kIac),
                                           char(T::kDo), char(T::kSga), 'x'},
       "x", ""},
      {"others refused once",
       std::string{char(T::kIac), char(T::kDo), 24, char(T::kIac), char(T::kDo), 24, char(T::kIac), char(T::kWill), 31},
       "", std::string{char(T::kIac), char(T::kWont), 24, char(T::kIac), char(T::kDont), 31}},
      {"subnegotiation", std::string{'a', char(T::kIac), char(T::kSb), 31, 0, 80, char(T::kIac), char(T::kIac), 24,
                                     char(T::kIac), char(T::kSe), 'b'},
       "ab", ""},
      {"nop and go-ahead", std::string{char(T::kIac), char(241), 'z', char(T::kIac), char(249)}, "z", ""},
      // Binary both ways and the client's go-ahead suppression are agreed
      // to, once each, however often they are asked for.
      {"binary both ways",
       std::string{char(T::kIac), char(T::kDo), 0, char(T::kIac), char(T::kWill), 0, char(T::kIac), char(T::kDo), 0,
                   char(T::kIac), char(T::kWill), 0},
       "", std::string{char(T::kIac), char(T::kWill), 0, char(T::kIac), char(T::kDo), 0}},
      {"the client suppresses go-ahead",
       std::string{char(T::kIac), char(T::kWill), char(T::kSga), 'q', char(T::kIac), char(T::kWill), char(T::kSga)}, "q",
       std::string{char(T::kIac), char(T::kDo), char(T::kSga)}},
      {"an option withdrawn is acknowledged once",
       std::string{char(T::kIac), char(T::kWill), 0, char(T::kIac), char(T::kWont), 0, char(T::kIac), char(T::kWont), 0,
                   char(T::kIac), char(T::kDont), char(T::kEcho), char(T::kIac), char(T::kDont), char(T::kEcho)},
       "", std::string{char(T::kIac), char(T::kDo), 0, char(T::kIac), char(T::kDont), 0, char(T::kIac), char(T::kWont),
                       char(T::kEcho)}},
      {"the client may not echo",
       std::string{char(T::kIac), char(T::kWill), char(T::kEcho)}, "",
       std::string{char(T::kIac), char(T::kDont), char(T::kEcho)}},
  };
  for (const Case& c : cases) {
    // The filter remembers which options it has answered, so each case needs a fresh one.
    TelnetFilter f;
    std::string data, reply;
    // Fed a byte at a time: commands may be split across reads.
    for (char ch : c.in) f.feed(std::string_view(&ch, 1), data, reply);
    EXPECT_EQ(data, c.data) << c.name;
    EXPECT_EQ(reply, c.reply) << c.name;
  }
  EXPECT_EQ(TelnetFilter::escape("a\xff"), "a\xff\xff");
}

TEST(Telnet, ReturnForms) {
  ReturnFilter telnet(true), plain(false);
  std::string a, b;
  // The length is given because the text holds a NUL, where a plain literal would stop. In telnet
  // mode CR NUL and CR LF are each one Return, and in "\r\r" each CR counts by itself. The plain
  // filter also takes a lone LF as Return, so "z\r\r\n" ends in two Returns and not three.
  telnet.feed(std::string("x\r\0y\r\nz\r\r", 9), a);
  plain.feed("x\r\ny\nz\r\r\n", b);
  EXPECT_EQ(a, "x\ry\rz\r\r");
  EXPECT_EQ(b, "x\ry\rz\r\r");
}

TEST(Telnet, SocketLine) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  {
    LineOptions o;
    o.telnet = true;
    auto line = make_socket_line(sv[0], o);
    line->send("\xff!");
    line->flush();
    // The two offers, WILL echo and WILL suppress go-ahead, go out ahead of any data. The 0xff
    // that was sent arrives doubled, so the client does not take it for a command.
    std::string want{char(255), char(251), 1, char(255), char(251), 3, char(255), char(255), '!'};
    EXPECT_EQ(drain(sv[1]), want);
    ASSERT_EQ(write(sv[1], "k\r\0", 3), 3);
    EXPECT_TRUE(line->data_ready());
    EXPECT_EQ(line->receive(), 'k');
    EXPECT_EQ(line->receive(), '\r');
    // The NUL that followed the CR must not show up as a key of its own.
    EXPECT_FALSE(line->data_ready());
    close(sv[1]);
    EXPECT_FALSE(line->data_ready());
    EXPECT_FALSE(line->carrier());  // the peer closed
  }
  // The line went out of scope with the block above, so nothing uses this descriptor any more when
  // it is closed.
  close(sv[0]);
}

// With a stdio session the caller is on the line whatever the drop file says, so settling has to
// turn local mode off again.
TEST(Session, RemoteModesIgnoreLineFour) {
  comkit_test::Unit u("", true);
  u.ck.session.kind = LineKind::Stdio;
  u.ck.LOCAL = true;  // the drop file said COM0
  settle_session(u.ck);
  EXPECT_FALSE(u.ck.LOCAL);
}

TEST(Session, SerialPortThatCannotBeOpened) {
  comkit_test::Unit u("", false);
  u.ck.LOCAL = false;  // the drop file said COM2
  // Port numbers count from zero, so 1 means COM2 and its path is taken from FARSPAN_COM2.
  u.ck.PORTNUM = 1;
  setenv("FARSPAN_COM2", "/nonexistent/port", 1);
  try {
    settle_session(u.ck);
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  unsetenv("FARSPAN_COM2");
  // The message has to go out through the line the unit already had, since the new one never
  // opened. It names the DOS port, the path tried and the system's reason.
  EXPECT_EQ(u.line->local_out,
            "Cannot open COM2 (/nonexistent/port): No such file or directory! Aborting...\r\n");
}

// The master side plays the caller: output is read from it and keys are typed into it, while the
// unit opens the slave side by name as its COM port.
TEST(Session, SerialPortOnAPseudoTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  setenv("FARSPAN_COM1", ptsname(master), 1);
  {
    comkit_test::Unit u("", false);
    u.ck.LOCAL = false;
    u.ck.PORTNUM = 0;
    settle_session(u.ck);
    unsetenv("FARSPAN_COM1");
    EXPECT_EQ(u.ck.session.kind, LineKind::Serial);
    EXPECT_TRUE(CARRIER(u.ck));
    SDISPLAY(u.ck, 0, 15, 0, "hi\r\n");
    FLUSH(u.ck);
    // A terminal left in its usual mode would expand the newline and give "\r\r\n". No colour
    // sequence appears because white on black is the starting colour.
    EXPECT_EQ(drain(master), "hi\r\n");
    ASSERT_EQ(write(master, "y", 1), 1);
    EXPECT_EQ(GETCHAR(u.ck), 'y');
  }
  close(master);
}

// Input that ends while the unit sleeps waiting for a key is a dropped line
// at once, not at the next minute boundary. (The alarm only guards against
// a hang: the call ends well within it or never gets to sleep at all.)
TEST(FdLine, InputEndingDuringAWaitEndsTheCallAtOnce) {
  Pipe in, out;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child inherited this end, and while it held a copy its own input could never end.
    close(in.w);
    alarm(20);
    comkit::Comkit ck;
    FdLineConfig c;
    c.remote_in = in.r;
    c.remote_out = out.w;
    ck.line = std::make_unique<FdLine>(c);
    ck.LOCAL = false;
    ck.TIMEREMAINING = 60;
    // A clock far from its next minute: a sleep to the boundary is a hang.
    ck.clock = comkit_test::clock_at(comkit_test::kNoon);
    SDISPLAY(ck, 0, 15, 0, "?");
    // Stays 0 if GETCHAR returns a key, so the parent can tell that apart from the exit code 1 it
    // wants.
    int code = 0;
    try {
      GETCHAR(ck);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    // Leaves without running the test program's own cleanup a second time in the child.
    _exit(code);
  }
  char b;
  ASSERT_EQ(read(out.r, &b, 1), 1);  // the child is about to wait
  // Gives the child time to fall asleep, so that the input ends during the wait and not before it.
  usleep(100000);
  in.close_write();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // If the alarm had to kill the child, it ended by signal and this check fails.
  ASSERT_TRUE(WIFEXITED(status)) << "still waiting when the input had ended";
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A terminal put into raw mode gets its mode back even when the program dies
// on a fatal signal.
TEST(RawMode, RestoredWhenKilledByAFatalSignal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // If echo were off to begin with, finding it off or on at the end would prove nothing.
  ASSERT_TRUE(before.c_lflag & ECHO);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // enter_raw_mode takes no descriptor, so the terminal has to be standard input.
    dup2(slave, STDIN_FILENO);
    enter_raw_mode();
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    if (raw.c_lflag & ECHO) _exit(90);  // not raw at all
    struct rlimit none{0, 0};
    // The abort is intended and should leave no core file behind.
    setrlimit(RLIMIT_CORE, &none);
    abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
  // Restoring the mode must not swallow the signal: the parent still has to see the child killed
  // by SIGABRT.
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  termios after{};
  // The mode belongs to the terminal and not to a descriptor, so the parent's copy shows what the
  // child left behind.
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_TRUE(after.c_lflag & ECHO);
  EXPECT_TRUE(after.c_lflag & ICANON);
  close(slave);
  close(master);
}

// A hang-up must wake a wait that sleeps in the kernel, and end the call
// through the normal exit path with code 1.
TEST(Signals, HangupWakesAWaitingProgram) {
  // The parent keeps the input's write end open throughout, so the child cannot be ending because
  // its input did. A separate ready pipe leaves the caller's output whole for the last check.
  Pipe in, out, ready;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The handlers must be in place before the ready byte goes out, or the signal could kill the
    // child outright and it would never reach its exit code.
    install_signal_handlers();
    comkit::Comkit ck;
    FdLineConfig c;
    c.remote_in = in.r;
    c.remote_out = out.w;
    ck.line = std::make_unique<FdLine>(c);
    ck.LOCAL = false;
    ck.TIMEREMAINING = 60;
    ck.clock = comkit_test::clock_at(comkit_test::kNoon);
    SDISPLAY(ck, 0, 15, 0, "waiting");
    ck.line->flush();
    if (write(ready.w, "r", 1) != 1) _exit(90);
    int code = 0;
    try {
      GETCHAR(ck);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    _exit(code);
  }
  char b;
  ASSERT_EQ(read(ready.r, &b, 1), 1);
  // The signal may land just before the child sleeps as well as during the sleep, and either way
  // the call must end with code 1.
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(drain(out.r), "waiting");
}

}  // namespace
