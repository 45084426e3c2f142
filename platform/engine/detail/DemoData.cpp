// The demo data set of a new store: a few machine groups, machines with and
// without a system agent, event sources of the three kinds, GEM databases in
// several states, the Real-time Database, committed and work policies, and two
// users beside the root account, without a password until one is set.
#include "engine/detail/Loader.h"

namespace vrdeng50::detail {

namespace {
// Entries refer to each other by name or id text, so a rename has to be made at both ends. A
// database's source "FINSRV01/RealTime Windows" joins the agent's name and the source's platform,
// an agent's "os" repeats an "id" of ostypes, and consoleAgentId "12.1.2" is the id of ADMINPC.
// The seven "fields" of a rule go by position: P1 names "Finance servers" in fourth place, and
// that group has category 4. The last collection of VORLANE01 is written twice, as 2008-09-01
// 12:00 and as 1220270400 seconds, which agree in UTC, so both must change together.
const char* kDemo = R"json(
{
  "server": {"name": "VORLANE01", "consoleAgentId": "12.1.2", "defaultDatabasePath": "databases"},
  "settings": {"ClassicMode": false, "AutomaticUpdateInterval": 5, "LogonTimeout": 60, "KeepSessionFiles": 5},
  "users": [{"name": "qorroot", "roles": "*"},
            {"name": "qoraudit", "roles": ["QORMNCON", "QORADAUD"], "databases": ["GEM1"]},
            {"name": "qorpolicy", "roles": ["QORMNCON", "QOREDPOL", "QORDLPOL"], "databases": ["GEM1"]}],
  "ostypes": [
    {"id": "29.1.13", "name": "Microsoft Windows", "browsable": true,
     "audited": true, "autoInstall": true, "popChoices": 15, "actuatorTypes": ["Microsoft Windows"],
     "defaultSources": ["Microsoft Windows"], "platformTypes": [
      {"name": "Microsoft Windows", "kind": 0, "remote": true, "securityLogKind": 1, "hasAuditProfile": true,
       "remoteCollect": true,
       "properties": [{"name": "Log Name", "value": "Security"}, {"name": "Syslog Host", "value": ""}],
       "auditProfileNames": ["None", "Minimal", "Standard", "Extended", "Custom"],
       "auditProfileProperties": [
         {"name": "Audit Logon Events", "description": "Logons and logoffs", "value": "Success, Failure"},
         {"name": "Audit Object Access", "description": "Files and registry keys", "value": "Failure"},
         {"name": "Security Log Size", "description": "Maximum size in KB", "value": "20480"}]},
      {"name": "RealTime Windows", "kind": 1, "realTimeAlertCapable": true, "realTimeAlertMode": 1,
       "properties": [{"name": "Listen Port", "value": "5410"}, {"name": "Relay Password", "value": "", "password": true}]},
      {"name": "Grouping Windows", "kind": 2,
       "properties": [{"name": "Collect Users", "value": "All"}, {"name": " Domain or Server name", "value": ""}]},
      {"name": "Oracle", "kind": 0, "remote": true},
      {"name": "Novell", "kind": 0, "remoteCollect": true, "realTimeAlertCapable": true, "realTimeAlertMode": 1}]},
    {"id": "29.1.3", "name": "SUN Solaris", "platformTypes": [{"name": "Solaris", "kind": 0}]},
    {"id": "29.1.5", "name": "HP-UX", "audited": true, "popChoices": 7, "actuatorTypes": ["Microsoft Windows"],
     "defaultSources": ["HP-UX"], "platformTypes": [{"name": "HP-UX", "kind": 0, "remote": true}]},
    {"id": "29.1.12", "name": "IBM AIX", "platformTypes": [
      {"name": "AIX", "kind": 0}, {"name": "RealTime AIX", "kind": 1, "realTimeAlertCapable": true,
       "properties": [{"name": "Listen Port", "value": "5411"}, {"name": "Relay Password", "value": "", "password": true}]}]}
  ],
  "machines": {"name": "Machines", "agents": [
      {"id": "12.1.1", "name": "VORLANE01", "address": "127.0.0.1", "port": 5400, "agentType": 0,
       "os": "29.1.13", "sysAgent": true, "status": 1, "version": "5.0",
       "sources": [
         {"platform": "Microsoft Windows", "collect": {"kind": "hourly", "hours": 1, "start": "00:00"},
          "lastCollect": "2008-09-01 12:00", "lastCollectValue": "1220270400.000000", "events": 1250},
         {"platform": "Oracle", "remote": true, "remoteMachine": "DBHOST01", "collect": {"kind": "daily", "type": 1, "time": "02:00"},
          "properties": [{"name": "Database", "value": "ORCL"}, {"name": "Audit Table", "value": "SYS.AUD$"},
                         {"name": "User", "value": "audit_reader"}, {"name": "Password", "value": "", "password": true}]}]},
      {"id": "12.1.2", "name": "ADMINPC", "address": "127.0.0.1", "port": 5401, "agentType": 2,
       "os": "29.1.13", "sysAgent": true, "status": 1, "version": "5.0"}],
    "groups": [
      {"name": "Finance", "agents": [
        {"id": "12.1.3", "name": "FINSRV01", "address": "10.1.0.11", "port": 5400, "agentType": 1,
         "os": "29.1.13", "sysAgent": true, "status": 1, "version": "5.0",
         "sources": [
           {"platform": "Microsoft Windows", "collect": {"kind": "daily", "type": 1, "time": "01:00"}, "events": 310,
            "auditProfileSupport": 1, "auditProfile": 1, "auditProfileName": "Standard",
            "properties": [{"name": "Log Name", "value": "Security"}, {"name": "Collect Interval", "value": "60"}]},
           {"platform": "RealTime Windows", "type": "RealTime Windows"},
           {"platform": "Grouping Windows", "type": "Grouping Windows"}]},
        {"id": "12.1.4", "name": "FINWS07", "address": "10.1.0.57", "port": 5400, "agentType": 1,
         "os": "29.1.13", "sysAgent": false, "status": 0,
         "sources": [{"platform": "Microsoft Windows", "collect": {"kind": "never"}}]}]},
      {"name": "Unix", "agents": [
        {"id": "12.1.5", "name": "AIXPROD", "address": "10.2.0.5", "port": 5400, "agentType": 1,
         "os": "29.1.12", "sysAgent": true, "status": 1, "version": "5.0",
         "sources": [{"platform": "AIX", "collect": {"kind": "weekly", "weekday": 1, "time": "03:00"}}]}]}]},
  "databases": [
    {"name": "GEM1", "displayName": "GEM1 (Windows servers)", "type": 1, "status": 4, "processData": 0,
     "load": {"kind": "daily", "type": 1, "time": "04:00"}, "slidingDays": "7",
     "sources": ["VORLANE01/Microsoft Windows", "FINSRV01/Microsoft Windows"],
     "mailGroups": [{"address": "security-reports@example.com", "experts": "overview"}]},
    {"name": "GEM2", "displayName": "GEM2 (Unix)", "type": 1, "status": 1, "load": {"kind": "never"},
     "sources": ["AIXPROD/AIX"]},
    {"name": "GEM3", "displayName": "GEM3 (archive)", "type": 1, "status": 55, "load": {"kind": "never"}},
    {"name": "RealTime", "displayName": "Real-time Database", "type": 2, "status": 4,
     "flush": {"kind": "daily", "type": 1, "time": "23:00"}, "sources": ["FINSRV01/RealTime Windows"]}],
  "exportSchedule": {"kind": "never", "exportPath": "export", "exportAge": 30},
  "policies": [
    {"name": "20080901120000", "section": 2, "date": "2008-09-01 12:00",
     "sets": [{"name": "Default", "groups": [
       {"category": 1, "name": "Administrators", "significance": 80,
        "conditions": [{"description": "", "requirements": [{"type": 1, "field": 4, "value": "Administrator"}]}]}]}],
     "policyRules": [{"ruleId": "R1", "description": "Administrator activity", "severity": 50,
                      "fields": ["Administrators", "*", "*", "*", "*", "*", "*"]}]},
    {"name": "Draft", "section": 3,
     "platforms": [{"name": "nt", "sets": [{"name": "Windows"}]}],
     "sets": [{"name": "Default", "groups": [
       {"category": 1, "name": "Administrators", "significance": 80,
        "conditions": [{"description": "", "requirements": [{"type": 1, "field": 4, "value": "Administrator"}]}]},
       {"category": 2, "name": "Failures", "significance": 50,
        "conditions": [{"description": "", "requirements": [{"type": 1, "field": 7, "value": "Failure"}]}]},
       {"category": 3, "name": "Office hours", "significance": 40,
        "conditions": [{"description": "", "requirements": [
          {"type": 9, "fromDay": 1, "fromHour": 8, "fromMinute": 0, "toDay": 5, "toHour": 17, "toMinute": 30}]}]},
       {"category": 4, "name": "Finance machines", "significance": 60,
        "conditions": [{"description": "", "requirements": [{"type": 4, "field": 8, "value": "FIN"}]}]},
       {"category": 4, "name": "Finance servers", "significance": 70,
        "conditions": [{"description": "", "requirements": [{"type": 5, "field": 0, "value": "Finance machines"}]}]}]}],
     "policyRules": [
       {"ruleId": "P1", "description": "Administrator failures on finance servers", "severity": 50,
        "fields": ["Administrators", "Failures", "*", "Finance servers", "*", "*", "*"]},
       {"ruleId": "P2", "description": "Failures in office hours", "severity": 40, "hidden": true,
        "fields": ["*", "Failures", "Office hours", "*", "*", "*", "*"]},
       {"ruleId": "P3", "description": "Any administrator activity", "severity": 30,
        "fields": ["Administrators", "*", "*", "*", "*", "*", "*"]}],
     "attentionRules": [
       {"ruleId": "A1", "description": "Failures on finance machines", "severity": 70,
        "fields": ["*", "Failures", "*", "Finance machines", "*", "*", "*"]},
       {"ruleId": "A2", "description": "Administrators out of office hours", "severity": 60, "hidden": true,
        "fields": ["Administrators", "*", "*", "*", "*", "*", "*"]}]}],
  "alertRules": [{"protocol": 0, "recipient": "security@localhost", "severity": 50, "ruleIds": ["R1"]}],
  "alertProtocols": [{"code": 0, "host": "localhost", "fromAddress": "vorlane@localhost",
                      "replyToAddress": "vorlane@localhost",
                      "delays": [{"upperSeverity": 99, "delayMinutes": 1}]}]
}
)json";
}  // namespace

// Describes the objects in a looser form than Fields.h declares, so its entries cannot be put into
// Props as they are. A database lists its sources as texts where the field holds ids, the policy
// date "2008-09-01 12:00" is text where the field is a real, and the roles of qorroot are the
// single text "*" where a list is expected; CheckField would refuse each of these. A schedule such
// as {"kind": "hourly", "hours": 1, "start": "00:00"} also has members that the schedule fields do
// not include, though {"kind": "never"} would pass. Names, dates and schedules therefore need
// translating first.
const json& DemoData() {
    // Parsed once, at the first call; initialising a local static is thread-safe, so callers that
    // arrive together wait for the one parse. Mistakes in the text show only here at run time, as
    // an exception from json::parse, and since the static then stays uninitialised, the next call
    // parses again and fails the same way. The parser takes strict JSON by default: a trailing
    // comma or a comment inside the text breaks it, so remarks have to stay outside the literal.
    // The raw string ends at the first )json" it meets, while quotes and backslashes within it
    // need no C++ escaping.
    static const json demo = json::parse(kDemo);
    // The reference stays valid until static objects are destroyed at exit, and all callers share
    // the one value, so a caller that needs changes must take a copy. Optional members are simply
    // left out of the text: ADMINPC and GEM3 have no "sources", and FINWS07 has no "version". On a
    // const json, operator[] with an absent key is undefined behaviour, so lookups should go
    // through contains, find, value or at, the last of which throws. Calling value with a default
    // suits flags: the missing "hidden" of rule P1 then reads as false.
    return demo;
}

}  // namespace vrdeng50::detail
