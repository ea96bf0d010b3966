// Hooks that the test binary defines in place of the program's own: the main program block
// that RunProgram enters, and the run-time's "Error" box, which the tests record and write to
// standard error instead of showing it on a display.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The body of the main program block for the next RunProgram call.
void SetProgramBlockBody(std::function<void()> body);

// The texts shown in the "Error" box so far, in order. Each is also written to standard error
// as "[Error box]" followed by a line end and the text.
std::vector<std::string>& RecordedErrorBoxes();
// When set, an "Error" box ends the process at once with exit code 97, so that a death test
// that expects no box sees the difference in the exit code.
bool& ErrorBoxForbidden();
