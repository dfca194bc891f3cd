#pragma once
// Registers the printing and report windows: the "Print Metadata" and "Report Manager"
// commands and the object editors' print-options hook.
namespace shell {
class CommandRegistry;
}

namespace tools {

void registerReportTools(shell::CommandRegistry& commands);

} // namespace tools
