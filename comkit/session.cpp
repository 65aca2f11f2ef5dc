/*
 * Chooses the line a program reaches its caller through, in two stages that share ck.line and
 * ck.session. The first opens a line from the options before the program's body does its work; the
 * second looks at what the drop file said and may replace a local line, so it must follow both. A
 * descriptor is checked before a line is built on it, and a failure is told on the local console,
 * then thrown as ProgramExit.
 */
#include "comkit/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace comkit {

// The result is the end of a sentence the callers complete: "Descriptor 7 given with --socket is
// not a socket! Aborting...". The open test comes first because its fstat fills st, which the
// socket test reads.
std::string handle_problem(int fd, LineKind kind) {
  struct stat st;
  if (fd < 0 || fcntl(fd, F_GETFD) < 0 || fstat(fd, &st) != 0) return "is not open";
  if (kind == LineKind::Socket && !S_ISSOCK(st.st_mode)) return "is not a socket";
  if (kind == LineKind::Serial && !isatty(fd)) return "is not a serial device";
  return {};
}

void start_session(Comkit& ck, const SessionOptions& options, bool raw_keyboard) {
  ck.session = options;
  install_signal_handlers();
  if (ck.line) ck.line->flush();
  switch (options.kind) {
    case LineKind::Stdio:
      ck.line = make_stdio_line(options.line);
      break;
    case LineKind::Socket:
      if (const std::string problem = handle_problem(options.socket_fd, LineKind::Socket); !problem.empty()) {
        // The exit handler and FLUSH still run after the throw, so ck.line gets a line on this
        // path too.
        ck.line = make_local_line(options.line);
        LOCALWRITELN(ck, "Descriptor " + std::to_string(options.socket_fd) + " given with --socket " + problem +
                             "! Aborting...");
        throw ProgramExit{kCarrierLost};
      }
      ck.line = make_socket_line(options.socket_fd, options.line);
      break;
    case LineKind::Local:
    case LineKind::Serial:
      ck.line = make_local_line(options.line);
      break;
  }
  supervise_output(ck);
  if (raw_keyboard) enter_raw_mode();
}

std::string serial_device(int portnum) {
  std::string var = "FARSPAN_COM" + std::to_string(portnum + 1);
  const char* named = std::getenv(var.c_str());
  if (named && *named) return named;
  // portnum counts from 0: for 0 the variable is FARSPAN_COM1 and the fallback /dev/ttyS0. A
  // variable set to nothing counts as unset.
  return "/dev/ttyS" + std::to_string(portnum);
}

namespace {

// The drop file's comm handle as the caller's line.
void take_handle(Comkit& ck) {
  const DropComm& comm = ck.DROPCOMM;
  const LineKind kind = comm.type == DropComm::Socket ? LineKind::Socket : LineKind::Serial;
  if (const std::string problem = handle_problem(comm.handle, kind); !problem.empty()) {
    LOCALWRITELN(ck, "Handle " + std::to_string(comm.handle) + " of the drop file's comm type " +
                         std::to_string(static_cast<int>(comm.type)) + " " + problem + "! Aborting...");
    throw ProgramExit{kCarrierLost};
  }
  ck.line->flush();
  if (kind == LineKind::Socket) {
    ck.line = make_socket_line(comm.handle, ck.session.line);
  } else {
    ck.line = make_serial_line_on(comm.handle, ck.session.line);
  }
  supervise_output(ck);
  ck.session.kind = kind;
  ck.session.socket_fd = comm.handle;
  ck.LOCAL = false;
}

}  // namespace

void settle_session(Comkit& ck) {
  switch (ck.session.kind) {
    case LineKind::Stdio:
    case LineKind::Socket:
      ck.LOCAL = false;
      return;
    case LineKind::Serial:
      return;  // already open
    case LineKind::Local:
      break;
  }
  if (ck.DROPCOMM.type == DropComm::Socket || ck.DROPCOMM.type == DropComm::Serial) {
    take_handle(ck);
    return;
  }
  // Looked at only now, so a comm handle in the drop file wins over LOCAL.
  if (ck.LOCAL) return;
  std::string device = serial_device(ck.PORTNUM);
  std::string error;
  auto serial = make_serial_line(device, ck.session.line, &error);
  if (!serial) {
    LOCALWRITELN(ck, "Cannot open COM" + std::to_string(ck.PORTNUM + 1) + " (" + device + "): " +
                         error + "! Aborting...");
    throw ProgramExit{kCarrierLost};
  }
  // The old line is given up only once the new one is open, as the message above still needs it.
  ck.line->flush();
  ck.line = std::move(serial);
  supervise_output(ck);
  ck.session.kind = LineKind::Serial;
}

}  // namespace comkit
