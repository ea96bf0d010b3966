// The diagnostic log. It is off unless the command line holds "--debug-log=FILE" or the
// environment variable "<executable title>_debuglog" names a file whose directory exists; the
// lines are then appended to that file.
#pragma once

#include <string>
#include <string_view>

// Looks for the log file name and opens it; called by the run-time core's initialisation.
void InitDebugLog();
void CloseDebugLog();
// Appends one line (a line end is added).
void DebugLn(std::string_view line);
// Quotes bytes for a log line: printable ASCII as it is, quotation marks, backslashes and any
// other byte escaped (\" \\ \xNN), between double quotes.
std::string DbgQuote(std::string_view bytes);
