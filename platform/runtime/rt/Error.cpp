/*
 * Carries a numbered failure both as a C++ exception and as the process-wide current error behind
 * Err. Raising fills that record before throwing, so it is already set when a handler starts.
 * CaptureCurrentException brings exceptions of other types into the same record, and Reraise
 * builds a new Error from it.
 */
#include "rt/Error.h"

#include <exception>
#include <new>

namespace rt {

// Number 0 means no error and has an empty text; numbers without a case share the general text at
// the end.
std::string DefaultDescription(int32_t number) {
    switch (number) {
        case 0:
            return {};
        case 3:
            return "Return without GoSub";
        case 5:
            return "Invalid procedure call or argument";
        case 6:
            return "Overflow";
        case 7:
            return "Out of memory";
        case 9:
            return "Subscript out of range";
        case 10:
            return "This array is fixed or temporarily locked";
        case 11:
            return "Division by zero";
        case 13:
            return "Type mismatch";
        case 28:
            return "Out of stack space";
        case 52:
            return "Bad file name or number";
        case 53:
            return "File not found";
        case 54:
            return "Bad file mode";
        case 55:
            return "File already open";
        case 57:
            return "Device I/O error";
        case 58:
            return "File already exists";
        case 61:
            return "Disk full";
        case 62:
            return "Input past end of file";
        case 70:
            return "Permission denied";
        case 75:
            return "Path/File access error";
        case 76:
            return "Path not found";
        case 91:
            return "Object variable or With block variable not set";
        case 93:
            return "Invalid pattern string";
        case 94:
            return "Invalid use of Null";
        case 341:
            return "Invalid control array index";
        case 364:
            return "Object was unloaded";
        case 380:
            return "Invalid property value";
        case 400:
            return "Form already displayed; can't show modally";
        case 401:
            return "Can't show non-modal form when modal form is displayed";
        case 424:
            return "Object required";
        case 429:
            return "ActiveX component can't create object";
        case 432:
            return "File name or class name not found during Automation operation";
        case 438:
            return "Object doesn't support this property or method";
        case 440:
            return "Automation error";
        case 457:
            return "This key is already associated with an element of this collection";
        case 35600:
            return "Index out of bounds";
        case 35601:
            return "Element not found";
        case 35602:
            return "Key is not unique in collection";
        case 35603:
            return "Invalid key";
        default:
            return "Application-defined or object-defined error";
    }
}

// The base class is initialised first and copies the description, so description_ may move it
// afterwards. Both pick the standard text for an empty description, which keeps what() and
// Description() equal.
Error::Error(int32_t number, std::string source, std::string description, std::string helpFile,
             int32_t helpContext)
    : std::runtime_error(description.empty() ? DefaultDescription(number) : description),
      number_(number),
      source_(std::move(source)),
      description_(description.empty() ? DefaultDescription(number) : std::move(description)),
      helpFile_(std::move(helpFile)),
      helpContext_(helpContext) {}

// Assigning a fresh object resets each field to its default, so a field added later is covered
// too.
void ErrObject::Clear() { *this = ErrObject{}; }

void ErrObject::Set(const Error& e) {
    Number = e.Number();
    Source = e.Source();
    Description = e.Description();
    HelpFile = e.HelpFile();
    HelpContext = e.HelpContext();
}

void ErrObject::Raise(int32_t number, std::string source, std::string description, std::string helpFile,
                      int32_t helpContext) {
    if (number == 0) number = errc::InvalidProcedureCall;  // raising "no error" is itself an error
    Error e(number, std::move(source), std::move(description), std::move(helpFile), helpContext);
    // Recorded from the finished Error, so the record holds the standard text when the caller gave
    // no description.
    Set(e);
    throw e;
}

// Throws the record as it stands, without the replacement of number 0 that Raise makes, so call it
// while an error is recorded.
void ErrObject::Reraise() const { throw AsError(); }

Error ErrObject::AsError() const { return Error(Number, Source, Description, HelpFile, HelpContext); }

ErrObject& Err() {
    static ErrObject err;
    return err;
}

void Raise(int32_t number, std::string source, std::string description) {
    // Help file and help context fall back to their defaults, which clears what an earlier error
    // left in the record.
    Err().Raise(number, std::move(source), std::move(description));
}

void CaptureCurrentException() {
    try {
        // Rethrows the exception being handled so that the clauses below can sort it by type.
        // Outside a handler a bare throw ends the program through std::terminate. The specific
        // types must stay above std::exception, their common base, or it would take them first.
        throw;
    } catch (const Error& e) {
        Err().Set(e);
    } catch (const std::bad_alloc&) {
        Err().Set(Error(errc::OutOfMemory));
    } catch (const std::out_of_range& e) {
        Err().Set(Error(errc::SubscriptOutOfRange, {}, e.what()));
    } catch (const std::exception& e) {
        // An empty what() ends up as the standard text of number 5, through the Error constructor.
        Err().Set(Error(errc::InvalidProcedureCall, {}, e.what()));
    } catch (...) {
        // A thrown value outside the std::exception family has no text to read, so the number's
        // standard text stands in.
        Err().Set(Error(errc::InvalidProcedureCall));
    }
}

}  // namespace rt
