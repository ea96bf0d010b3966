/*
 * Registers the run-time's core and utilities units, whose initialisations open the debug log and
 * install the unhandled-exception report. The report describes the exception as class and message
 * and writes them, with the address and frames, to standard error, then logs them.
 */
#include "rtl/rtl_units.h"

#include <new>

#include "rtl/debug_log.h"
#include "rtl/exceptions.h"

namespace {

void CoreInit() { InitDebugLog(); }
void CoreFin() { CloseDebugLog(); }

void UtilsInit() { SetExceptProc(RtlReportUnhandledException); }
void UtilsFin() {
  // The hook is cleared only while it is still this report, so a handler another unit set stays.
  if (GetExceptProc() == RtlReportUnhandledException) SetExceptProc(nullptr);
}

}  // namespace

const TUnitEntry RtlCoreUnit = {"System", CoreInit, CoreFin};
const TUnitEntry RtlUtilsUnit = {"SysUtils", UtilsInit, UtilsFin};

void DescribeException(std::exception_ptr error, std::string& className, std::string& message) {
  try {
    // Rethrowing lets the catch clauses sort by type; Exception must come before std::exception,
    // its base, or platform exceptions would be reported as plain Exception.
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    className = e.ClassName();
    message = e.Message();
  } catch (const std::bad_alloc&) {
    className = "EOutOfMemory";
    message = "Out of memory";
  } catch (const std::exception& e) {
    className = "Exception";
    message = e.what();
  } catch (...) {
    className = "Exception";
    message = "Unknown exception";
  }
}

void RtlReportUnhandledException(std::exception_ptr error, uintptr_t address,
                                 const std::vector<uintptr_t>& frames) {
  std::string className, message;
  DescribeException(error, className, message);
  std::string text = "An unhandled exception occurred at $" + HexAddress(address) + ":\n";
  text += className + ": " + message + "\n";
  for (uintptr_t frame : frames) text += "  $" + HexAddress(frame) + "\n";
  WriteStdErr(text);
  // DbgQuote escapes line ends in the message, keeping the log entry on one line.
  DebugLn("unhandled exception " + className + ": " + DbgQuote(message));
}
