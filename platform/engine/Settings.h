// clsSettings: the console settings the engine keeps for the console. Every
// write is stored at once (one transaction); Save is kept for callers that
// call it after a series of writes.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

class clsSettings : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsSettings"; }

    // Every setting is kept in the store and all consoles of it go by it: each is
    // written by a logged-on user with QORADAUD only (SettingNeedsRole otherwise,
    // also for a value that does not change).
    bool ClassicMode() const;
    void ClassicMode(bool v);
    bool DetectOS() const;
    void DetectOS(bool v);
    // Detection for this session only, never stored; while it is set, DetectOS answers it.
    void OverrideDetectOS(bool v);
    bool Trace() const;
    void Trace(bool v);
    // Tracing for this session only, never stored; while it is set, Trace answers it.
    void OverrideTrace(bool v);
    int32_t AutomaticUpdateInterval() const;  // minutes, 0 off
    void AutomaticUpdateInterval(int32_t minutes);
    // An interval for this session only, never stored; 0 ends it. While it is set,
    // AutomaticUpdateInterval answers it.
    void OverrideAutomaticUpdateInterval(int32_t minutes);
    bool ThresholdLoadScheduleFrequency() const;
    void ThresholdLoadScheduleFrequency(bool v);
    int32_t KeepSessionFiles() const;  // 0 .. 20
    void KeepSessionFiles(int32_t n);
    int32_t LogonTimeout() const;  // 1 .. 999 seconds
    void LogonTimeout(int32_t seconds);
    bool ErrorReporting() const;
    void ErrorReporting(bool v);
    bool ErrorReportingAsked() const;
    void ErrorReportingAsked(bool v);
    // A successful logon stores the name it was given.
    std::string LastUserName() const;
    void LastUserName(const std::string& name);  // no control characters
    void Save();

    // Defaults of a new store.
    static const std::map<std::string, std::string>& Defaults();

  private:
    void Guarded(const detail::Setting& setting) const;
    std::string Get(const detail::Setting& setting) const;
    void Put(const detail::Setting& setting, const std::string& value);
};

}  // namespace vrdeng50
