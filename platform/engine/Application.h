// clsApplication: the engine's root object and the server session.
//
// Normal mode serves the embedded server kept in an SQLite file: the path given in
// EngineOptions, else $VORLANE_STORE, else $XDG_DATA_HOME/vorlane/server.db
// (~/.local/share/vorlane/server.db). The store is opened at the first member
// that needs it. A new store gets the root account qorroot with a random initial
// password, written once to a file readable only by its owner beside the store
// (its path is printed on stderr), and a small demo data set.
//
// Unit-test mode (UnitTestMode(true), then StartUnitTestScenario) plays a
// scenario file of the engine's test-data folder in a fresh in-memory store.
#pragma once

#include <functional>

#include "engine/Base.h"

namespace vrdeng50 {

class clsAgent;
class clsAgentGroup;
class clsAlertRules;
class clsBatchDefine;
class clsNetworkBrowse;
class clsDatabases;
class clsEngineCat;
class clsErrorInfo;
class clsInputCheck;
class clsOSType;
class clsOSTypes;
class clsPolicy;
class clsPolicySection;
class clsRoles;
class clsSchedule;
class clsSettings;
class clsStatusList;
class clsUpgradeAction;
class clsUser;
class clsUsers;
class clsVexilData;
class clsExpert;

struct EngineOptions {
    std::string storePath;  // empty: $VORLANE_STORE or the default path
};

// How far the making of a new store has come (normal mode, at the first open of a
// store that does not exist yet): told as it starts and as it goes.
struct StoreMaking {
    std::string path;   // the store being made
    std::string step;   // what is being made now
    int32_t done = 0;   // the sample machines made so far, while they are made (else 0)
    int32_t total = 0;  // of all the sample machines ($VORLANE_DEMO_MACHINES; 0: none)
};
using StoreMakingProgress = std::function<void(const StoreMaking&)>;

// One entry of the engine's log (LogError).
struct LogEntry {
    rt::Date time;
    std::string message;
    int32_t code = 0;
    int32_t icon = 0;
    int32_t eventType = 0;
    std::string categoryId;
    std::string categoryVersion;
};

// A field a dialog read of an object, as it was read and as the dialog shows
// it now, and how the server's value is read and written.
struct ReadField {
    std::string read, shown;
    std::function<std::string()> stored;
    std::function<void(const std::string&)> write;
};

class clsApplication : public rt::Object {
  public:
    static std::shared_ptr<clsApplication> Create(EngineOptions options = {});
    ~clsApplication() override;
    std::string ClassName() const override { return "clsApplication"; }

    // The store path normal mode uses without options.
    static std::string DefaultStorePath();
    std::string StorePath() const;
    // The file beside the store that holds the root account's initial password
    // ("<store>.initial-password"), while it is there: until qorroot sets a
    // password of its own. Empty in the unit-test mode.
    std::string InitialPasswordFile() const;

    // ---- logon
    // Logs on (ending any earlier logon first). Raises 13004 when the user name or
    // password is refused, 13005 for a user without QORMNCON. With reconnect set
    // and an empty password, the session's token of the same user is used instead
    // of a password (session recovery).
    void Logon(const std::string& user, const std::string& password, bool reconnect = false);
    void Logoff();
    bool LoggedOn() const;
    Ptr<clsUser> CurrentUser();
    // Logs the current user on again without a password; True when logged on afterwards.
    bool ReestablishSession();
    Ptr<clsUsers> Users();
    Ptr<clsRoles> Roles();
    Ptr<clsSettings> Settings();
    Ptr<clsErrorInfo> ErrorInfo();
    Ptr<clsInputCheck> InputCheck();
    Ptr<clsEngineCat> EngineCat();

    // ---- state kept for the console's error path and session recovery
    bool ReconnectInProgress() const { return reconnectInProgress_; }
    void ReconnectInProgress(bool v) { reconnectInProgress_ = v; }
    bool FullRefreshPending() const { return fullRefreshPending_; }
    void FullRefreshPending(bool v) { fullRefreshPending_ = v; }
    int32_t TryAgain() const { return tryAgain_; }
    void TryAgain(int32_t v) { tryAgain_ = v; }
    bool ErrorDialogOpen() const { return errorDialogOpen_; }
    void ErrorDialogOpen(bool v) { errorDialogOpen_ = v; }
    // One reconnect round: 2 not yet, 3 reconnected without a session, 4 done, other failed.
    void Reconnect(int32_t& status);

    // ---- the engine's log
    void LogError(std::string message, int32_t code, int32_t icon, int32_t eventType,
                  const std::string& categoryId, const std::string& categoryVersion);
    // The latest entries, at most kErrorLogKept of them.
    const std::vector<LogEntry>& ErrorLog() const { return log_; }
    static constexpr size_t kErrorLogKept = 1000;
    // The log file becomes "console.log.1" (one older file is kept) once it holds this many bytes.
    static constexpr int64_t kLogFileLimit = 1 << 20;
    std::string LogFileName() const { return "\\console.log"; }
    // Where LogError also writes its entries, one line each (a folder of the
    // owner's alone, the file 0600); empty, the default, writes no file.
    std::string LogFolder() const { return logFolder_; }
    void LogFolder(const std::string& folder) { logFolder_ = folder; }
    // The log file's path, empty when there is no log folder.
    std::string LogFilePath() const;

    // ---- start-up
    void StartupMode(int32_t mode) { startupMode_ = mode; }
    // Who hears how the making of a new store goes (before the store opens).
    void OnMakingStore(StoreMakingProgress progress) { makingStore_ = std::move(progress); }
    std::string ApplicationFolder() const;
    void ApplicationFolder(const std::string& folder);
    std::string HelpFile() const { return helpFile_; }
    void HelpFile(const std::string& path) { helpFile_ = path; }
    std::string TransferFolder() const;
    void TransferFolder(const std::string& folder);
    int32_t MdiNumber() const { return 1; }
    std::string ServerName();
    std::string ConsoleAgentID();

    // ---- object graph (needs a logon)
    Ptr<clsAgentGroup> AgentsRoot();
    Ptr<clsAgent> GetAgentByID(const std::string& id);
    Ptr<clsAgent> GetAgentByName(const std::string& name);
    Ptr<clsAgentGroup> GetAgentGroupByName(const std::string& name);
    Ptr<clsDatabases> Databases();
    Ptr<clsPolicySection> PolicySection(int32_t type);  // 1 automatic, 2 committed, 3 work
    void RefreshPolicySection(int32_t type);
    // The policy in force at a moment of local time: the committed policy dated
    // last on or before it, as a read-only automatic policy (section 1), or
    // Nothing when none was. Refuses a moment before EarliestDate or after now.
    Ptr<clsPolicy> GetAutomaticPolicy(rt::Date moment);
    // Drops an automatic policy that GetAutomaticPolicy handed out.
    void RemoveAutomaticPolicy(const Ptr<clsPolicy>& policy);
    Ptr<clsStatusList> StatusList(int32_t kind);  // 0 system, 1 audit
    void RefreshSystemData();
    void RefreshAuditData();
    Ptr<clsSchedule> ExportSchedule();
    Ptr<clsOSTypes> OSTypes();
    Ptr<clsNetworkBrowse> NetworkBrowse();  // a new object at every call
    Ptr<clsBatchDefine> BatchDefine();
    Ptr<clsAlertRules> AlertRules();
    void ReloadAlertRules();
    // Writes the fields whose shown value differs from the one read, through
    // their own setters, in one write transaction after taking up what other
    // consoles committed: a field among them that no longer stands on the
    // server as it was read refuses all of them (ObjectChanged naming object),
    // and so does any failure of a setter, with nothing written. Fields shown
    // as read are not written. Answers whether anything was written.
    bool WriteChangedFields(const std::string& object, const std::vector<ReadField>& fields);
    void EndAlertEdit();  // drops what the working copy holds unsaved
    Ptr<clsVexilData> VexilData();
    void ReleaseVexilData();
    // The reporting product's experts in catalogue order.
    std::vector<Ptr<clsExpert>> Experts();
    std::vector<Ptr<clsUpgradeAction>> AnalyzeOrdaneDB();

    // ---- name services (normal mode: they wait on the network, see Network.h)
    // The address of a host, or "Not resolved" (also when the look-up did not end in time).
    std::string GetIPAddress(const std::string& host);
    std::string GetIPAddress(const std::string& host, std::string& address) {
        address = GetIPAddress(host);
        return address;
    }
    // The name of an address: "" when it has none, "Not resolved" when the
    // look-up did not end in time or was cancelled.
    std::string GetDNSName(const std::string& address);
    // The NetBIOS name of an address: its node-status answer, else the first
    // label of its reverse name in upper case (15 characters at most); "Not
    // resolved" when the look-up did not end in time or was cancelled.
    std::string GetNetBiosName(const std::string& address);
    // True when the NetBIOS name resolves.
    bool TestNetBios(const std::string& name);
    // Ends every wait on the network in progress at once.
    void CancelNetworkCalls();

    // ---- the machine catalogue of the Add Machine Wizard (operating-system types)
    // The machine types that can be audited, in the catalogue's order.
    std::vector<std::string> AuditedMachineTypes();
    // The machine types whose Actuator can serve as point of presence for the audited type.
    std::vector<std::string> GetActuatorMachineTypes(int16_t kind, const std::string& auditedType);
    // The machine types an Actuator can be installed on automatically.
    std::vector<std::string> AutoInstallMachineTypes();
    // The event source types checked by default for an audited type.
    std::vector<std::string> DefaultEventSourceTypes(const std::string& auditedType);
    // The points of presence allowed: 1 the server, 2 an existing Actuator, 4 a new
    // Actuator of a type, 8 Actuators on the audited machines.
    int32_t GetPointOfPresenceChoices(const std::string& auditedType);
    // The host's resolver search domains (normal mode), the scenario's domains (unit-test mode).
    std::vector<std::string> GetDomains();
    // The names of the host table in that domain; status 0 when the domain was read, 1 when
    // it is not known.
    std::vector<std::string> GetDomainMachines(const std::string& domain, int32_t& status);
    // info: {host, address, canonical name}; status 0 when the host resolved, else 1.
    int32_t GetHostInformation(const std::string& host, std::vector<std::string>& info);

    // ---- the accounts of an automatic Actuator install. The embedded server cannot
    // reach a remote machine's accounts: in normal mode the checks answer 0 with the
    // error AccountNotVerified. Passwords are compared and forgotten: never kept or logged.
    // The account name proposed for the Actuator.
    std::string DefaultActuatorAccount();
    // Non-zero when the name and password match an account of the domain (or machine).
    int32_t AccountExists(const std::string& machine, const std::string& domain, const std::string& user,
                          const std::string& password, int32_t& error);
    // Non-zero when the account ("X\name") is a member of the group ("X\QorUsers").
    int32_t IsAccountInGroup(const std::string& group, const std::string& account);
    // Non-zero when the install account may install on the machine.
    int32_t ConfirmCredentials(const std::string& machine, const std::string& domain, const std::string& user,
                               const std::string& password, bool domainAccount, int32_t& error);

    // ---- the automatic install of an Actuator (Install.cpp). Registers the machine
    // with its system agent at the port when its name resolves and writes
    // "<name>-Install.log" into the transfer folder; answers 0, else an error code
    // with its text in errorText. The Actuator account is "domain\name/password" or
    // "name/password"; the passwords serve the call only. Names with path separators,
    // ".." or control characters and folders with control characters are refused.
    // The machine is reached by `machine` (its NetBIOS name) and registered as the
    // registration says: its name (default `machine`), group (default the root group)
    // and machine type (default none).
    struct InstallRegistration {
        std::string name;
        Ptr<clsAgentGroup> group;
        Ptr<clsOSType> osType;
    };
    int32_t InstallRemoteActuator(const std::string& machine, const std::string& installAccount,
                                  const std::string& installPassword, const std::string& folder,
                                  const std::string& port, const std::string& reserved,
                                  const std::string& dnsName, const std::string& actuatorAccount,
                                  std::string& errorText, const InstallRegistration& registration = {});
    // Puts the machine's install log into the transfer folder; folder and file name
    // must be the transfer folder and "<machine>-Install.log". Answers 0.
    int32_t GetInstallLog(const std::string& machine, const std::string& folder, const std::string& fileName);

    // ---- event sources (EventSources.cpp)
    // The OS id of a machine by name; "" when there is no such machine.
    std::string GetMachineOSID(const std::string& machineName);
    // The source types offered: one array per type, element 0 the OS id,
    // 1 the kind, 2 the type name. typeClass 1 event sources (kinds 0 and 1),
    // 2 user information sources; remote 1 only the types collected remotely.
    std::vector<std::vector<std::string>> GetEventSourceTypes(int32_t remote, int32_t typeClass,
                                                              const std::string& targetOS,
                                                              const std::string& popOS);
    // The names of the types collected remotely at 1..UBound; answers 0.
    int32_t GetRemoteSourceTypes(std::vector<std::string>& names);
    // Grants the account the right to read the machine's security log (needs
    // QORADSYS); True when the server granted it.
    bool GrantSecurityLogRight(const std::string& machine, const std::string& account,
                               const std::string& password);
    // The server rebuilds its syslog configuration (needs QORADSYS).
    void UpdateSyslogConfiguration();
    int32_t SyslogConfigurationUpdates() const;
    // Imports the sources listed in "logs/sources.json" of a folder below the
    // server's import root, given by its absolute path (needs QORADAUD).
    void ImportLogs(const std::string& user, const std::string& password, const std::string& folder);
    // Whether the account exists: False when it cannot be verified (always, in
    // normal mode; the scenario's "confirmCredentials" in the unit-test mode).
    bool ConfirmCredentials(const std::string& machine, const std::string& domain, const std::string& user,
                            const std::string& password, bool domainGiven, int32_t lastError,
                            bool& confirmed);

    // ---- unit-test mode
    bool UnitTestMode() const { return unitTestMode_; }
    void UnitTestMode(bool v);
    // Plays the named scenario (lower case) of the test-data folder with that user
    // logged on; an empty user or password takes the test configuration's root
    // account. Each start gives a fresh, independent state.
    void StartUnitTestScenario(const std::string& programFolder, const std::string& scenario,
                               const std::string& user, const std::string& password);
    void ResetUnitTestScenario();
    void ArmSimulatedError(int32_t number, int32_t second);
    void ClearSimulatedError();
    bool SimulatedErrorArmed() const { return simArmed_; }
    int32_t SimulatedErrorSuppressed() const { return simSuppressed_; }
    int32_t SimulatedErrorNumber() const { return simNumber_; }
    std::string ScenarioName() const { return scenario_; }
    // The scriptable members called since the scenario started (or the last
    // clear), in order: "clsLogPlatformInstance.Rename" ...
    std::vector<std::string> UnitTestCalls();
    void ClearUnitTestCalls();
    // A value of the test configuration ("root.password", "test.user",
    // "test.password", "wrong.password", "lab.machine"); unit-test mode only.
    std::string TestSetting(const std::string& key) const;
    // The scenarios of the test-data folder.
    static std::vector<std::string> ScenarioNames();
    // The engine's read-only fixture folder, and the per-run sandbox folders the
    // tests copy fixtures into (unit-test mode).
    std::string TestDataFolder() const;
    std::string ServerTransferFolder();

    // Raised by the engine for failures outside a call (number, description, source, text, number).
    Event<int32_t, std::string, std::string, std::string, int32_t> Error;

    // Internal: the session of the root object (opened on first use).
    std::shared_ptr<detail::Session> session();

  private:
    clsApplication() = default;
    std::shared_ptr<detail::Session> Online();
    void OpenNormalStore();
    void DropSandbox();

    EngineOptions options_;
    std::shared_ptr<detail::Session> session_;
    bool unitTestMode_ = false;
    bool reconnectInProgress_ = false, fullRefreshPending_ = false, errorDialogOpen_ = false;
    int32_t tryAgain_ = 0;
    int32_t startupMode_ = 0;
    StoreMakingProgress makingStore_;
    bool simArmed_ = false;
    int32_t simNumber_ = 0, simSuppressed_ = 0;
    std::string scenario_, scenarioUser_, scenarioPassword_;
    std::string applicationFolder_, helpFile_, transferFolder_, logFolder_;
    std::string sandbox_;
    std::vector<LogEntry> log_;
    Ptr<clsErrorInfo> errorInfo_;
    Ptr<clsEngineCat> engineCat_;
};

// Creates an engine object by class name ("clsApplication", "clsSchedule",
// "clsFieldTexts", "clsNameCheck", "clsInputCheck", "clsDateFormat"); raises
// 429 for any other name.
rt::ObjectPtr CreateObject(std::string_view className);

}  // namespace vrdeng50
