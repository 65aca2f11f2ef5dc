// The lines that run on file descriptors: local console, stdio, socket and
// serial device differ only in which descriptors they use and how carrier is
// told, so one class serves them all.
#pragma once

#include <memory>
#include <string>

#include "comkit/byte_filters.h"
#include "comkit/line.h"

namespace comkit {

struct FdLineConfig {
  int remote_in = -1;   // the caller's input; -1: no caller
  int remote_out = -1;  // the caller's output
  int local_out = -1;   // the local screen; -1: none
  int local_in = -1;    // the local keyboard; -1: none
  int log_out = -1;     // the sysop's own lines (--log); -1: the local screen
  bool mirrors = true;  // the local screen shows the caller's output
  bool serial = false;  // carrier is the device's DCD line
  bool own_remote = false;  // close the caller's descriptor at the end
  bool local_utf8 = false;  // the local screen shows UTF-8
  bool keyboard_raw = false;  // put the keyboard terminal into raw mode on first use
  LineOptions options;
};

// Sends what every live descriptor line holds (at the end of the program).
void flush_all_lines();

class FdLine : public Line {
 public:
  explicit FdLine(const FdLineConfig& config);
  ~FdLine() override;
  FdLine(const FdLine&) = delete;
  FdLine& operator=(const FdLine&) = delete;

  void send(std::string_view bytes) override;
  bool data_ready() override;
  int receive() override;
  bool carrier() override;

  void local_write(std::string_view bytes) override;
  bool local_key_ready() override;
  int local_key() override;
  bool local_input_closed() override;

  void flush() override;
  void wait(int timeout_ms) override;
  bool mirrors_caller() const override { return config_.mirrors; }
  bool local_is_terminal() const override { return local_tty_; }
  void sysop_write(std::string_view bytes) override;
  bool sysop_apart() const override { return !config_.mirrors || config_.log_out >= 0; }
  void on_output_stall(StallCheck stalled) override { stalled_ = std::move(stalled); }

 private:
  struct Source {
    int fd = -1;
    bool ended = false;
    std::string ready;  // decoded bytes not yet taken
    size_t taken = 0;
    bool has_telnet = false;
    TelnetFilter telnet;
    bool has_utf8 = false;
    Utf8ToCp437 utf8;
    ReturnFilter returns;
    bool empty() const { return taken >= ready.size(); }
  };
  void pull(Source& s);
  int take(Source& s);
  bool write_all(int fd, std::string& buffer);
  // What is queued for the caller, written without blocking; a write that
  // cannot proceed waits as on_output_stall says. False when the caller is
  // given up or gone.
  bool send_to_caller(std::string& buffer);
  // The caller's output as a description of this program's own, without
  // blocking, so that a stopped reader never holds a write up (the
  // descriptor handed over is shared with the BBS and stays as it is).
  void open_caller_output();
  bool dcd_present();

  FdLineConfig config_;
  Source remote_, keyboard_;
  std::string remote_buffer_, local_buffer_, log_buffer_;
  bool remote_socket_ = false;
  bool output_failed_ = false;
  bool local_failed_ = false;
  bool log_failed_ = false;
  bool raw_done_ = false;
  bool local_tty_ = false;
  bool dcd_ = true;
  int caller_fd_ = -1;        // where the caller's output is written
  bool caller_fd_own_ = false;
  bool poll_before_write_ = false;  // no description of our own: poll first, write little
  StallCheck stalled_;
  long long dcd_checked_ms_ = -1;
};

}  // namespace comkit
