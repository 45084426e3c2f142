/*
 * Presents text settings held in the server's store as typed values. A getter looks up the key,
 * falls back to the setting's own default and parses the text. A setter turns its value into text,
 * after a range or character check where there is one, and passes it to Put, which checks the
 * user's role and writes only a difference. Three settings also have an override on the session,
 * which their getters consult first and which is set without the role check.
 */
#include "engine/Settings.h"

#include "engine/detail/Fields.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

const std::map<std::string, std::string>& clsSettings::Defaults() {
    static const std::map<std::string, std::string> d = [] {
        std::map<std::string, std::string> all;
        // emplace keeps the first entry should a key occur twice in the table.
        for (auto& s : detail::kSettings) all.emplace(s.key, s.fallback);
        return all;
    }();
    return d;
}

namespace {
// The match is exact: "TRUE", "yes" and an empty text all read as false.
bool ToBool(const std::string& s) { return s == "True" || s == "1" || s == "true"; }
// stoi takes a leading number, so "12abc" gives 12; an empty text, "abc" or a number too large for
// int gives def.
int32_t ToInt(const std::string& s, int32_t def) {
    try {
        return std::stoi(s);
    } catch (...) {
        return def;
    }
}
std::string FromBool(bool v) { return v ? "True" : "False"; }
}  // namespace

// A key stored with an empty text counts as stored and hides the fallback.
std::string clsSettings::Get(const detail::Setting& setting) const {
    auto s = Live();
    auto& stored = s->server().settings();
    auto it = stored.find(setting.key());
    return it != stored.end() ? it->second : setting.fallback();
}

// Every setting here is kept in the store, and every console of it goes by it:
// it is changed by a logged-on administrator only.
void clsSettings::Guarded(const detail::Setting& setting) const {
    auto s = Live();
    if (!s->loggedOn() || !s->HasRole(s->user(), "QORADAUD"))
        RaiseEngine(code::SettingNeedsRole, {std::string(setting.key()), "QORADAUD"});
}

void clsSettings::Put(const detail::Setting& setting, const std::string& value) {
    auto s = Live();
    Guarded(setting);
    // Texts are compared, not meanings: a stored "1" is rewritten as "True". Get supplies the
    // fallback for an absent key, so setting a value equal to the default adds no entry.
    if (Get(setting) == value) return;
    s->server().Apply([&](detail::Change& c) { c.SetSetting(setting.key(), value); });
}

bool clsSettings::ClassicMode() const { return ToBool(Get(setting::ClassicMode)); }
void clsSettings::ClassicMode(bool v) { Put(setting::ClassicMode, FromBool(v)); }
bool clsSettings::DetectOS() const {
    // Presence is tested, not the value, so an override of false wins over a stored "True".
    if (auto o = Live()->detectOSOverride) return *o;
    return ToBool(Get(setting::DetectOS));
}
void clsSettings::OverrideDetectOS(bool v) { Live()->detectOSOverride = v; }
void clsSettings::DetectOS(bool v) { Put(setting::DetectOS, FromBool(v)); }
bool clsSettings::Trace() const {
    if (auto o = Live()->traceOverride) return *o;
    return ToBool(Get(setting::Trace));
}
void clsSettings::Trace(bool v) { Put(setting::Trace, FromBool(v)); }
void clsSettings::OverrideTrace(bool v) { Live()->traceOverride = v; }

int32_t clsSettings::AutomaticUpdateInterval() const {
    // Zero stands for no override: with 15 stored, an override of 3 answers 3 and one of 0 answers
    // 15. Only the stored value can therefore turn updates off.
    if (int32_t o = Live()->updateIntervalOverride; o > 0) return o;
    return ToInt(Get(setting::AutomaticUpdateInterval), 5);
}
void clsSettings::OverrideAutomaticUpdateInterval(int32_t minutes) {
    if (minutes < 0 || minutes > 1440)
        RaiseInvalid("The update interval of " + std::to_string(minutes) +
                     " minutes is not valid: it must be from 0 to 1440 minutes.");
    Live()->updateIntervalOverride = minutes;
}
void clsSettings::AutomaticUpdateInterval(int32_t minutes) {
    // The range is checked before the role, so 1441 is refused as invalid whoever is logged on.
    if (minutes < 0 || minutes > 1440)
        RaiseInvalid("The update interval of " + std::to_string(minutes) +
                     " minutes is not valid: it must be from 0 to 1440 minutes.");
    Put(setting::AutomaticUpdateInterval, std::to_string(minutes));
}

bool clsSettings::ThresholdLoadScheduleFrequency() const {
    return ToBool(Get(setting::ThresholdLoadScheduleFrequency));
}
void clsSettings::ThresholdLoadScheduleFrequency(bool v) {
    Put(setting::ThresholdLoadScheduleFrequency, FromBool(v));
}

// The 5 applies only when the text found is no number; an absent key takes the setting's own
// fallback first.
int32_t clsSettings::KeepSessionFiles() const { return ToInt(Get(setting::KeepSessionFiles), 5); }
void clsSettings::KeepSessionFiles(int32_t n) {
    if (n < 0 || n > 20)
        RaiseInvalid("The number of session files to keep, " + std::to_string(n) + ", must be from 0 to 20.");
    Put(setting::KeepSessionFiles, std::to_string(n));
}

int32_t clsSettings::LogonTimeout() const { return ToInt(Get(setting::LogonTimeout), 60); }
void clsSettings::LogonTimeout(int32_t seconds) {
    if (seconds < 1 || seconds > 999)
        RaiseInvalid("The logon timeout of " + std::to_string(seconds) +
                     " seconds is not valid: it must be from 1 to 999 seconds.");
    Put(setting::LogonTimeout, std::to_string(seconds));
}

bool clsSettings::ErrorReporting() const { return ToBool(Get(setting::ErrorReporting)); }
void clsSettings::ErrorReporting(bool v) { Put(setting::ErrorReporting, FromBool(v)); }
bool clsSettings::ErrorReportingAsked() const { return ToBool(Get(setting::ErrorReportingAsked)); }
void clsSettings::ErrorReportingAsked(bool v) { Put(setting::ErrorReportingAsked, FromBool(v)); }
std::string clsSettings::LastUserName() const { return Get(setting::LastUserName); }
void clsSettings::LastUserName(const std::string& name) {
    if (detail::HasControlChars(name)) RaiseEngine(code::InvalidArgument, {"LastUserName"});
    Put(setting::LastUserName, name);
}

void clsSettings::Save() {
    // Every write is already stored; a Save of an ended session still fails clearly.
    Live();
}

}  // namespace vrdeng50
