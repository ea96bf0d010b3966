// The run-time's own units: the core (standard text files, the diagnostic log) and the
// utilities (exceptions for run-time errors, the report for exceptions nothing handles).
#pragma once

#include "rtl/system.h"

extern const TUnitEntry RtlCoreUnit;
extern const TUnitEntry RtlUtilsUnit;

// The run-time's own report for an exception that escapes the main program block:
// "An unhandled exception occurred at $XXXXXXXX:" then the class and message, on standard error.
void RtlReportUnhandledException(std::exception_ptr error, uintptr_t address,
                                 const std::vector<uintptr_t>& frames);
// The class name and message of any exception: the platform's own, std::bad_alloc as
// EOutOfMemory, another std::exception as Exception, anything else as an unknown exception.
void DescribeException(std::exception_ptr error, std::string& className, std::string& message);
