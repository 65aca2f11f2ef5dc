#include "comkit/session.h"

#include <fcntl.h>

#include <cstdlib>
#include <cstring>

namespace comkit {

namespace {

bool parse_fd(const std::string& text, int& fd) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  fd = std::atoi(text.c_str());
  return true;
}

}  // namespace

SessionArgs parse_session_args(int argc, const char* const* argv) {
  SessionArgs out;
  bool stdio = false, socket = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    if (a == "--stdio") {
      stdio = true;
    } else if (a == "--telnet") {
      out.options.line.telnet = true;
    } else if (a == "--utf8") {
      out.options.line.utf8_remote = true;
    } else if (a == "--socket" || a.rfind("--socket=", 0) == 0) {
      std::string value;
      if (a == "--socket") {
        if (i + 1 < argc && argv[i + 1]) value = argv[++i];
      } else {
        value = a.substr(9);
      }
      socket = true;
      if (!parse_fd(value, out.options.socket_fd) && out.error.empty())
        out.error = "--socket needs the number of a connected socket, not \"" + value + "\"";
    } else {
      out.rest.push_back(a);
    }
  }
  if (stdio && socket && out.error.empty()) out.error = "--stdio and --socket cannot be used together";
  if (out.options.line.telnet && !socket && out.error.empty())
    out.error = "--telnet applies to a --socket line only";
  out.options.kind = socket ? LineKind::Socket : stdio ? LineKind::Stdio : LineKind::Local;
  return out;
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
      if (options.socket_fd < 0 || fcntl(options.socket_fd, F_GETFD) < 0) {
        ck.line = make_local_line(options.line);
        LOCALWRITELN(ck, "Descriptor " + std::to_string(options.socket_fd) +
                             " given with --socket is not open! Aborting...");
        throw ProgramExit{kCarrierLost};
      }
      ck.line = make_socket_line(options.socket_fd, options.line);
      break;
    case LineKind::Local:
    case LineKind::Serial:
      ck.line = make_local_line(options.line);
      break;
  }
  if (raw_keyboard) enter_raw_mode();
}

std::string serial_device(int portnum) {
  std::string var = "FARSPAN_COM" + std::to_string(portnum + 1);
  const char* named = std::getenv(var.c_str());
  if (named && *named) return named;
  return "/dev/ttyS" + std::to_string(portnum);
}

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
  if (ck.LOCAL) return;
  std::string device = serial_device(ck.PORTNUM);
  std::string error;
  auto serial = make_serial_line(device, ck.session.line, &error);
  if (!serial) {
    LOCALWRITELN(ck, "Cannot open COM" + std::to_string(ck.PORTNUM + 1) + " (" + device + "): " +
                         error + "! Aborting...");
    throw ProgramExit{kCarrierLost};
  }
  ck.line->flush();
  ck.line = std::move(serial);
  ck.session.kind = LineKind::Serial;
}

}  // namespace comkit
