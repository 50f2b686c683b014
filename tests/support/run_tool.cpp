#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace ymtest {

namespace {

int exitCodeOf(int status) { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

const std::string& ymtoolPath() {
    static const std::string path = YMTOOL_PATH;
    return path;
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

ToolRun runTool(const std::string& args, ToolStderr err) {
    const std::string cmd =
        quoted(ymtoolPath()) + " " + args + (err == ToolStderr::Captured ? " 2>&1" : " 2>/dev/null");
    ToolRun run{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    run.exitCode = exitCodeOf(::pclose(p));
    return run;
}

int runShell(const std::string& commandLine) { return exitCodeOf(std::system(commandLine.c_str())); }

}  // namespace ymtest
