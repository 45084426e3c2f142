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

struct EngineOptions {
    std::string storePath;  // empty: $VORLANE_STORE or the default path
};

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

class clsApplication : public rt::Object {
  public:
    static std::shared_ptr<clsApplication> Create(EngineOptions options = {});
    ~clsApplication() override;
    std::string ClassName() const override { return "clsApplication"; }

    // The store path normal mode uses without options.
    static std::string DefaultStorePath();
    std::string StorePath() const;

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
    const std::vector<LogEntry>& ErrorLog() const { return log_; }
    std::string LogFileName() const { return "\\console.log"; }

    // ---- start-up
    void StartupMode(int32_t mode) { startupMode_ = mode; }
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
    void EndAlertEdit() {}
    Ptr<clsVexilData> VexilData();
    void ReleaseVexilData();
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
    bool simArmed_ = false;
    int32_t simNumber_ = 0, simSuppressed_ = 0;
    std::string scenario_, scenarioUser_, scenarioPassword_;
    std::string applicationFolder_, helpFile_, transferFolder_;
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
