/*
 * Turns an error number into what the console shows for it: a severity kind, a help id and a text
 * with its parameters put in. One constant table drives this: the lookups go through Find, and
 * GetMessage fills the text through Expand. A number without an entry gets its kind from
 * RuntimeKind, and the range 52 to 76 can also get a text. The connection, session and credential
 * tests strip the object-error base with EngineCode first, while GetMessage, GetDescription and
 * IsKnownError look the number up as given. Nothing is kept between calls.
 */
#include "engine/ErrorInfo.h"

#include <algorithm>

#include "rt/Printable.h"

namespace vrdeng50 {

namespace {

// Rows are filled by position, so a change in the order of these fields needs the same change in
// the rows below.
struct Entry {
    int32_t code;
    int32_t kind;
    int32_t help;
    bool known;        // a documented, expected error (no internal-error icon)
    const char* text;  // {1} .. {3} stand for the parameters
};

// The engine's catalogue. Kinds: 1 shown, 2 internal, 3 retry, 4 restart, 5 reconfigure.
const Entry kCatalogue[] = {
    {code::StatusRetry, 3, 39020, true, "The status of the database could not be read."},
    {code::InvalidArgument, 1, 39101, true, "{1}"},
    {code::ObjectRemoved, 3, 39102, true, "'{1}' no longer exists on the server."},
    {code::NameExists, 1, 39103, true, "The name '{1}' is already in use."},
    {code::InvalidName, 1, 39104, true, "The name '{1}' is not valid."},
    {code::NotFound, 1, 39105, true, "'{1}' was not found on the server."},
    {code::ProtectedObject, 1, 39106, true, "'{1}' cannot be deleted."},
    {code::ScheduleWithoutOwner, 2, 39107, false, "The schedule belongs to no server object."},
    {code::ReadOnlyPolicy, 1, 39108, true, "Policy '{1}' cannot be changed."},
    {code::NotSupported, 2, 39109, false, "'{1}' is not supported by this server."},
    {code::ObjectChanged, 1, 39110, true, "'{1}' was changed on the server meanwhile."},
    {code::FileUnusable, 1, 39111, true, "The file '{1}' cannot be used: {2}."},
    {code::SetReferenceError, 1, 38101, true, "Reference error in Group Definition Set '{1}'\r\n{2}"},
    {code::DatabaseLimit, 1, 39201, true,
     "Cannot create database: The maximum number of {1} GEM databases is reached."},
    {code::DiskSpace, 1, 39202, true, "Not enough disk space to create database '{1}'."},
    {code::DatabasePermission, 1, 39203, true, "No permission to create a database in '{1}'."},
    {code::ServiceStopped, 3, 39204, true, "The database service is stopped."},
    {code::DatabaseBusy, 1, 39205, true, "Database '{1}' is loading or clearing."},
    {code::InstallError, 1, 39160, true, "The installation on '{1}' failed."},
    {code::AccountNotVerified, 1, 39605, false, "The account could not be verified on the remote machine."},
    {code::RootPasswordChanged, 1, 39190, true, "The root password was changed."},
    {code::InvalidAddress, 1, 39209, true, "'{1}' is not a valid address."},
    {code::ConnectionLost, 4, 39219, false, "The connection to the server is lost."},
    {code::SessionLost, 4, 39220, false, "The server session is lost."},
    {code::ServerUnreachable, 5, 39221, false, "The server cannot be reached."},
    {code::AddressInUse, 1, 39211, true, "Address '{1}' port {2} is already in use."},
    {code::StoreError, 5, 39301, false, "The server's store failed: {1}."},
    {code::NotLoggedOn, 1, 39401, true, "No user is logged on."},
    {code::SessionEnded, 4, 39402, false, "The server session of this object has ended."},
    {code::ForeignObject, 2, 39403, false, "The object belongs to another server session."},
    {code::LogonRefused, 1, 39404, true, "Incorrect username or password."},
    {code::NoConsolePermission, 1, 39405, true,
     "User '{1}' has no permission to use the Management Console."},
    {code::PasswordMismatch, 1, 39406, true, "New password and verification do not match."},
    {code::InvalidUserName, 1, 39407, true, "'{1}' is not a valid user name."},
    {code::UserExists, 1, 39408, true, "User '{1}' already exists."},
    {code::UserProtected, 1, 39409, true, "User '{1}' is protected against this change."},
    {code::InsufficientRights, 1, 39410, true, "Insufficient rights ({1})."},
    {code::RoleCannotBeRevoked, 1, 39411, true, "Role {1} cannot be revoked from this user."},
    {code::InvalidPassword, 1, 39412, true, "The password is not acceptable."},
    {code::SettingNeedsRole, 1, 39413, true,
     "The setting '{1}' applies to every console of the store: changing it needs a logon with the role {2}."},
    {code::OwnRights, 1, 39414, true,
     "User '{1}' cannot change his own roles or database access: another user administrator does."},
    {code::PasswordTooShort, 1, 39415, true, "A new password must have at least {1} characters."},
    {code::UnknownScenario, 5, 39420, false, "Unknown test scenario '{1}'."},
    {code::ScenarioError, 5, 39421, false, "Test scenario '{1}' cannot be played: {2}."},
    {code::NotUnitTestMode, 2, 39422, false, "'{1}' is only available in the unit-test mode."},
    {code::TestConfigMissing, 5, 39423, false, "The test configuration '{1}' is missing or incomplete."},
    {code::RestoreError, 3, 39600, false, "Restoring the connection to the server failed."},
};

// Gives the first row with the code, so a second row for the same code would have no effect here.
// The pointer goes into the constant table and stays valid; nullptr means the code is not
// catalogued.
const Entry* Find(int32_t c) {
    for (auto& e : kCatalogue)
        if (e.code == c) return &e;
    return nullptr;
}

// Copies the text in one pass and does not scan what it puts in: a '{2}' inside p1 stays as it is.
// An empty parameter leaves nothing in its place, so "'{1}' was not found on the server." starts
// with a pair of empty quotes.
std::string Expand(const char* text, const std::string& p1, const std::string& p2, const std::string& p3) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // The tests stop at the first that fails, so a '{' at the end of the text meets the
        // terminator in p[1] and p[2] is not read. Other braces, such as '{4}', are copied
        // literally.
        if (p[0] == '{' && p[1] >= '1' && p[1] <= '3' && p[2] == '}') {
            out += p[1] == '1' ? p1 : p[1] == '2' ? p2 : p3;
            // Two steps here and the loop's own ++p pass the three characters of the placeholder.
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

// Run-time numbers (the console's own failures): kind by what they mean.
int32_t RuntimeKind(int32_t n) {
    if (n == 7 || n == 28) return 4;   // out of memory, out of stack space
    // Must come before the test for 1 to 999 below, which would otherwise turn file error 53 into
    // kind 2.
    if (n >= 52 && n <= 76) return 1;  // file and path errors
    if (n == rt::errc::InvalidPropertyValue || n == rt::errc::IndexOutOfBounds ||
        n == rt::errc::ElementNotFound || n == rt::errc::KeyNotUniqueInCollection)
        return 1;
    if (n > 0 && n < 1000) return 2;  // programming errors
    // Zero, negative numbers and the remaining numbers from 1000 up end here, as errors that are
    // simply shown.
    return 1;
}

}  // namespace

int32_t EngineCode(int32_t number) {
    // Both bounds are exclusive, so the base itself, 0 and positive numbers come back unchanged;
    // vbObjectError + 500 gives 500. A code already stripped passes through untouched, which lets
    // callers hand in either form.
    if (number > rt::vbObjectError && number < 0) return number - rt::vbObjectError;
    return number;
}

// Expects a bare engine code or a run-time number. A number that still carries the object-error
// base matches no row and falls to RuntimeKind, so strip it with EngineCode first.
MessageRecord clsErrorInfo::GetMessage(int32_t c, const std::string& p1, const std::string& p2,
                                       const std::string& p3) const {
    MessageRecord r;
    if (auto e = Find(c)) {
        r.Kind = e->kind;
        r.HelpContextID = e->help;
        r.Text = Expand(e->text, p1, p2, p3);
        // The parameter of an invalid argument is the sentence that says what was wrong.
        if (c == code::InvalidArgument && r.Text.find_first_not_of(" \t") == std::string::npos)
            r.Text = "A value given to the server is not valid.";
        // A refused name is told shortened, with the rule it broke when the refusal names one.
        if (c == code::InvalidName)
            r.Text =
                Expand(p2.empty() ? e->text : "The name '{1}' is not valid: {2}.", rt::Shortened(p1), p2, p3);
        return r;
    }
    // Codes of no catalogue entry keep an empty text, so the error's own
    // description is what the console shows.
    r.Kind = RuntimeKind(c);
    r.HelpContextID = 0;
    // A file error names the file it is given; without one, the error's own
    // description (which may name it) is what the console shows.
    if (c >= 52 && c <= 76 && !p1.empty()) r.Text = rt::DefaultDescription(c) + ": '" + p1 + "'";
    return r;
}

// A catalogued code goes through GetMessage, so its special wording applies here too:
// InvalidArgument gives the general sentence instead of an empty text. Outside the catalogue and
// the range 52 to 76 the result is empty.
std::string clsErrorInfo::GetDescription(int32_t c) const {
    if (Find(c)) return GetMessage(c).Text;
    if (c >= 52 && c <= 76) return rt::DefaultDescription(c);
    return {};
}

// The row's flag decides for catalogued codes; of the rest, the file and path numbers 52 to 76
// count as expected.
bool clsErrorInfo::IsKnownError(int32_t c) const {
    if (auto e = Find(c)) return e->known;
    return c >= 52 && c <= 76;
}

// StoreError has the same kind 5 as ServerUnreachable but gives false here, so the kind cannot
// stand in for this test.
bool clsErrorInfo::IsConnectionLost(int32_t c) const {
    c = EngineCode(c);
    return c == code::ConnectionLost || c == code::ServerUnreachable;
}

// SessionEnded shares kind 4 with SessionLost but gives false here.
bool clsErrorInfo::IsSessionLost(int32_t c) const {
    c = EngineCode(c);
    return c == code::SessionLost;
}

bool clsErrorInfo::IsCredentialError(int32_t number) const {
    int32_t c = EngineCode(number);
    return c == code::LogonRefused || c == code::NoConsolePermission || c == code::InvalidPassword ||
           c == code::InvalidUserName;
}

// Codes come in table order in a list built anew at each call; a code with two rows would come
// twice.
std::vector<int32_t> clsErrorInfo::CatalogueCodes() {
    std::vector<int32_t> out;
    for (auto& e : kCatalogue) out.push_back(e.code);
    return out;
}

}  // namespace vrdeng50
