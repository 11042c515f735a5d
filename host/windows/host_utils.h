#pragma once

#include <string>
#include <vector>

namespace pelm::host {

// Opens a console for the process and points the standard streams, the
// library's stream objects and the engine's own output at it. A console that
// cannot be opened is passed over.
void createConsole();

// The process's own arguments after the program name, in UTF-8.
std::vector<std::string> argumentList();
// The same for any command line; one that cannot be split gives none.
std::vector<std::string> argumentsFromCommandLine(const wchar_t *commandLine);

// The folder of the running executable with its final backslash; empty when
// the system cannot tell.
std::wstring executableFolder();

// UTF-8 of at most the first 32,767 units; none, an empty string and invalid
// UTF-16 (an unpaired surrogate) give the empty string.
std::string utf8FromUtf16(const wchar_t *text);

} // namespace pelm::host
