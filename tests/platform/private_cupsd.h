// A private CUPS server for the printing tests: cupsd on a socket in a temporary directory,
// with a backend that keeps each job's data and copies for the test to read.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "dev_print_helpers.h"

namespace privatecups {

// Runs a cupsd of the test's own under a temporary root. start() lays out the directories and both
// configuration files, forks the daemon and waits for its socket; run() then sets up queues over
// that socket, and the destructor stops the daemon. For a queue whose device is `vtest:` and a
// directory, the backend script writes argument 4 to `copies` and the job, from argument 6 or
// standard input, to `job.pdf` there. jobState() uses the default connection, so the process must
// already have this socket as its CUPS server.
inline const char kBackend[] =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct vtest \"Unknown\" \"Test capture\"'; exit 0; fi\n"
    "out=${DEVICE_URI#vtest:}\n"
    "echo \"$4\" > \"$out/copies\"\n"
    "if [ $# -ge 6 ]; then cat \"$6\" > \"$out/job.pdf\"; else cat > \"$out/job.pdf\"; fi\n";

struct PrivateCupsd {
  TempDir root;
  pid_t pid = -1;
  std::string socket;

  bool start() {
    socket = root / "cups.sock";
    for (const char* d : {"conf", "spool", "spool/tmp", "cache", "state", "log", "bin",
                          "bin/backend", "out"})
      mkdir((root / d).c_str(), 0755);
    // ServerBin points into the root, so the system's helper programs are linked in there. The
    // backend directory is a real one and holds just the test's script.
    for (const char* d : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"})
      if (symlink((std::string("/usr/lib/cups/") + d).c_str(), (root / "bin/" + d).c_str()) != 0)
        return false;
    root.write("bin/backend/vtest", kBackend);
    chmod((root / "bin/backend/vtest").c_str(), 0700);  // cupsd runs such a backend as root
    root.write("conf/cupsd.conf",
               "LogLevel warn\nListen " + socket +
                   "\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                   "  </Limit>\n</Policy>\n");
    std::string files;
    for (auto [key, dir] : {std::pair{"ServerRoot", "conf"}, {"RequestRoot", "spool"},
                            {"TempDir", "spool/tmp"}, {"CacheDir", "cache"}, {"StateDir", "state"},
                            {"ServerBin", "bin"}, {"ErrorLog", "log/error_log"},
                            {"AccessLog", "log/access_log"}, {"PageLog", "log/page_log"}})
      files += std::string(key) + " " + (root / dir) + "\n";
    root.write("conf/cups-files.conf", files + "DataDir /usr/share/cups\nFileDevice No\n");

    pid = fork();
    if (pid == 0) {
      // -f keeps cupsd in the foreground, so `pid` stays the daemon's own process id and the
      // destructor can signal it.
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (root / "conf/cupsd.conf").c_str(), "-s",
            (root / "conf/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      // _exit leaves without running the exit handlers that the child inherited from the test
      // program.
      _exit(127);
    }
    if (pid < 0) return false;
    // Waits up to 100 times 100 ms, about 10 seconds, for the socket to appear.
    for (int i = 0; i < 100; ++i) {
      struct stat st;
      if (stat(socket.c_str(), &st) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // `args` goes to the shell as it stands, so the caller does any quoting.
  bool run(const std::string& args) {
    return system(("lpadmin -h '" + socket + "' " + args + " >/dev/null 2>&1").c_str()) == 0;
  }
  ~PrivateCupsd() {
    // `pid` is -1 before start() or after a failed fork, and kill(-1) would signal every process
    // the user may signal.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// The state of a job (IPP_JSTATE_*) and its copies, asked of the server.
inline bool jobState(int job, int* state, int* copies) {
  ipp_t* req = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  // The queue asked about is always `testq`, so the job must have been sent to a queue of that
  // name.
  ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               "ipp://localhost/printers/testq");
  ippAddInteger(req, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ipp_t* resp = cupsDoRequest(CUPS_HTTP_DEFAULT, req, "/");
  // Without a response both outputs keep their old values; with one, a missing attribute gives 0.
  if (!resp) return false;
  ipp_attribute_t* s = ippFindAttribute(resp, "job-state", IPP_TAG_ENUM);
  ipp_attribute_t* c = ippFindAttribute(resp, "copies", IPP_TAG_INTEGER);
  *state = s ? ippGetInteger(s, 0) : 0;
  *copies = c ? ippGetInteger(c, 0) : 0;
  ippDelete(resp);
  return s != nullptr;
}

}  // namespace privatecups
