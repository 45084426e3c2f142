#include "engine/Settings.h"

#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

const std::map<std::string, std::string>& clsSettings::Defaults() {
    static const std::map<std::string, std::string> d = {
        {"ClassicMode", "False"},
        {"DetectOS", "False"},
        {"Trace", "False"},
        {"AutomaticUpdateInterval", "5"},
        {"ThresholdLoadScheduleFrequency", "True"},
        {"KeepSessionFiles", "5"},
        {"LogonTimeout", "60"},
        {"ErrorReporting", "False"},
        {"ErrorReportingAsked", "False"},
        {"LastUserName", ""},
    };
    return d;
}

namespace {
bool ToBool(const std::string& s) { return s == "True" || s == "1" || s == "true"; }
int32_t ToInt(const std::string& s, int32_t def) {
    try {
        return std::stoi(s);
    } catch (...) {
        return def;
    }
}
std::string FromBool(bool v) { return v ? "True" : "False"; }
}  // namespace

std::string clsSettings::Get(const char* key) const {
    auto s = Live();
    auto& stored = s->server().settings();
    auto it = stored.find(key);
    if (it != stored.end()) return it->second;
    auto d = Defaults().find(key);
    return d == Defaults().end() ? std::string() : d->second;
}

// Every setting here is kept in the store, and every console of it goes by it:
// it is changed by a logged-on administrator only.
void clsSettings::Guarded(const char* key) const {
    auto s = Live();
    if (!s->loggedOn() || !s->HasRole(s->user(), "QORADAUD"))
        RaiseEngine(code::SettingNeedsRole, {key, "QORADAUD"});
}

void clsSettings::Put(const char* key, const std::string& value) {
    auto s = Live();
    Guarded(key);
    if (Get(key) == value) return;
    s->server().Apply([&](detail::Change& c) { c.SetSetting(key, value); });
}

bool clsSettings::ClassicMode() const { return ToBool(Get("ClassicMode")); }
void clsSettings::ClassicMode(bool v) { Put("ClassicMode", FromBool(v)); }
bool clsSettings::DetectOS() const {
    if (auto o = Live()->detectOSOverride) return *o;
    return ToBool(Get("DetectOS"));
}
void clsSettings::OverrideDetectOS(bool v) { Live()->detectOSOverride = v; }
void clsSettings::DetectOS(bool v) { Put("DetectOS", FromBool(v)); }
bool clsSettings::Trace() const {
    if (auto o = Live()->traceOverride) return *o;
    return ToBool(Get("Trace"));
}
void clsSettings::Trace(bool v) { Put("Trace", FromBool(v)); }
void clsSettings::OverrideTrace(bool v) { Live()->traceOverride = v; }

int32_t clsSettings::AutomaticUpdateInterval() const {
    if (int32_t o = Live()->updateIntervalOverride; o > 0) return o;
    return ToInt(Get("AutomaticUpdateInterval"), 5);
}
void clsSettings::OverrideAutomaticUpdateInterval(int32_t minutes) {
    if (minutes < 0 || minutes > 1440)
        RaiseInvalid("The update interval of " + std::to_string(minutes) +
                     " minutes is not valid: it must be from 0 to 1440 minutes.");
    Live()->updateIntervalOverride = minutes;
}
void clsSettings::AutomaticUpdateInterval(int32_t minutes) {
    if (minutes < 0 || minutes > 1440)
        RaiseInvalid("The update interval of " + std::to_string(minutes) +
                     " minutes is not valid: it must be from 0 to 1440 minutes.");
    Put("AutomaticUpdateInterval", std::to_string(minutes));
}

bool clsSettings::ThresholdLoadScheduleFrequency() const {
    return ToBool(Get("ThresholdLoadScheduleFrequency"));
}
void clsSettings::ThresholdLoadScheduleFrequency(bool v) {
    Put("ThresholdLoadScheduleFrequency", FromBool(v));
}

int32_t clsSettings::KeepSessionFiles() const { return ToInt(Get("KeepSessionFiles"), 5); }
void clsSettings::KeepSessionFiles(int32_t n) {
    if (n < 0 || n > 20)
        RaiseInvalid("The number of session files to keep, " + std::to_string(n) + ", must be from 0 to 20.");
    Put("KeepSessionFiles", std::to_string(n));
}

int32_t clsSettings::LogonTimeout() const { return ToInt(Get("LogonTimeout"), 60); }
void clsSettings::LogonTimeout(int32_t seconds) {
    if (seconds < 1 || seconds > 999)
        RaiseInvalid("The logon timeout of " + std::to_string(seconds) +
                     " seconds is not valid: it must be from 1 to 999 seconds.");
    Put("LogonTimeout", std::to_string(seconds));
}

bool clsSettings::ErrorReporting() const { return ToBool(Get("ErrorReporting")); }
void clsSettings::ErrorReporting(bool v) { Put("ErrorReporting", FromBool(v)); }
bool clsSettings::ErrorReportingAsked() const { return ToBool(Get("ErrorReportingAsked")); }
void clsSettings::ErrorReportingAsked(bool v) { Put("ErrorReportingAsked", FromBool(v)); }
std::string clsSettings::LastUserName() const { return Get("LastUserName"); }
void clsSettings::LastUserName(const std::string& name) {
    if (detail::HasControlChars(name)) RaiseEngine(code::InvalidArgument, {"LastUserName"});
    Put("LastUserName", name);
}

void clsSettings::Save() {
    // Every write is already stored; a Save of an ended session still fails clearly.
    Live();
}

}  // namespace vrdeng50
