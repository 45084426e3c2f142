// Network browsing, operating-system detection and batch definition of machines.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

// Events that arrive later (browse results) are handed to the poster, which the
// console sets to its event loop's post function. Without a poster they wait
// until DeliverPostedEvents runs them.
void SetEventPoster(std::function<void(std::function<void()>)> poster);
// Runs the events waiting without a poster; answers how many ran.
size_t DeliverPostedEvents();

// Operating-system codes of a detected machine.
enum DetectedOS : int32_t {
    osWindows = 0,
    osSolaris = 3,
    osHPUX = 5,
    osAIX = 12,
    osZOS = 28,
    osOS390 = 29,
    osOS400 = 30,
    osUndetermined = 99
};
// BrowseResult codes.
enum BrowseResultCode : int32_t { brDetected = 1, brFailed = 2, brEnded = 3 };

class clsNetworkBrowse : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsNetworkBrowse"; }
    // Return at once; the results come as events.
    void StartBrowse();
    void StopBrowse();
    void DetectOS(const std::string& address);
    bool Browsing() const { return browsing_; }
    std::string CurrentNetwork() const { return network_; }
    void CurrentNetwork(const std::string& network) { network_ = network; }
    void DeepScan(bool v) { deepScan_ = v; }
    bool IsWin2000() const { return false; }
    std::vector<std::string> DetectedNetworks();

    Event<std::string, std::string, int32_t> MachineDetect;  // host, address, OS code
    Event<int32_t> ItemDetect;                               // OS code
    Event<int32_t> BrowseResult;                             // 1 detected, 2 failed, 3 ended

  private:
    bool browsing_ = false, deepScan_ = false;
    std::string network_;
    int64_t run_ = 0;  // a stopped browse delivers nothing more
};

// Defines or removes the machines listed in a file, one machine a line:
// "name;address;port[;group[;OS id]]" (DefineMachines) or "name" (RemoveMachines);
// empty lines and lines starting with "#" are skipped. Events run during the call;
// a handler that sets cancel stops the run at the next event.
class clsBatchDefine : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsBatchDefine"; }
    void DefineMachines(const std::string& file, bool testIPAndPort);
    void RemoveMachines(const std::string& file);

    Event<std::string&, bool&> Log;
    Event<int32_t, bool&> Progress;
    Event<std::string&, std::string&, int32_t> Err;  // message, title, unused
};

}  // namespace vrdeng50
