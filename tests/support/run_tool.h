// Running the ymtool built with the tests, as a user would from a shell.
#pragma once

#include <string>

namespace ymtest {

const std::string& ymtoolPath();

// `s` in single quotes, for a shell command line.
std::string quoted(const std::string& s);

enum class ToolStderr {
    Discard,
    Captured,  // joins the standard output
};

struct ToolRun {
    int exitCode;  // -1: the program did not exit by itself (or did not start)
    std::string out;
};

// ymtool with `args` (already quoted where needed); what it printed and how it ended.
ToolRun runTool(const std::string& args, ToolStderr err = ToolStderr::Discard);

// A whole shell command line, for environment settings and redirections of
// its own; returns the exit code, -1 when it did not exit by itself.
int runShell(const std::string& commandLine);

}  // namespace ymtest
