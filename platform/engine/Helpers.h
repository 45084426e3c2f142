// Engine classes the console creates itself (input limits, name checks, date
// conversion, the policy vocabulary) and small result classes.
#pragma once

#include <optional>

#include "engine/Base.h"

namespace vrdeng50 {

class clsAgent;
class clsCondition;
class clsRequirement;

// The server's input limits. Created by the console (it then reads the limits of
// the most recent root object that is still alive) or through clsApplication.InputCheck.
class clsInputCheck : public rt::Object {
  public:
    clsInputCheck();
    explicit clsInputCheck(std::weak_ptr<detail::Session> s);
    std::string ClassName() const override { return "clsInputCheck"; }
    int32_t MaxMachineNameLength() const;
    int32_t MaxEventSourceNameLength() const;
    int32_t MaxNameNumber() const;
    int32_t MaxDatabases() const;
    int32_t MaxDatabaseNameLength() const;
    rt::Date EarliestDate() const;

  private:
    int32_t Limit(const char* key, int32_t def) const;
    std::weak_ptr<detail::Session> session_;
};

class clsNameCheck : public rt::Object {
  public:
    std::string ClassName() const override { return "clsNameCheck"; }
    bool IsValidLength(const std::string& name) const;
    // True when another event source of the machine for the same audited machine
    // (machineName: the machine itself or a remote one; empty: any) has the name.
    bool IsNameInUse(const Ptr<clsAgent>& agent, const std::string& name,
                     const std::string& machineName) const;
    bool IsNameUsed(const Ptr<clsAgent>& agent, const std::string& name,
                    const std::string& machineName) const {
        return IsNameInUse(agent, name, machineName);
    }
};

// Server time is UTC; local time is the workstation's zone.
class clsDateFormat : public rt::Object {
  public:
    std::string ClassName() const override { return "clsDateFormat"; }
    rt::Date ToLocalTime(rt::Date serverTime) const;
    rt::Date ToServerTime(rt::Date localTime) const;
};

// The policy vocabulary: each text/code pair is inverse, texts of one kind distinct.
class clsFieldTexts : public rt::Object {
  public:
    std::string ClassName() const override { return "clsFieldTexts"; }
    std::string FieldText(int32_t field) const;
    std::string FieldText(int32_t category, int32_t field) const {
        (void)category;
        return FieldText(field);
    }
    // The code of one of the category's fields by its text; 12 (a free field name) for any other text.
    int32_t FieldCode(int32_t category, const std::string& text) const;
    std::string OperatorText(int32_t type) const;
    int32_t OperatorCode(const std::string& text) const;  // 0 when unknown
    std::string DayText(int32_t day) const;               // 1 .. 7
    int32_t DayCode(const std::string& text) const;
    std::string EventTypeText(int32_t index) const;  // 1 .. 5
    int32_t EventTypeCode(const std::string& text) const;
    std::string RuleFieldText(int32_t field) const;  // 1 .. 7
    std::string ConditionText(const Ptr<clsCondition>& condition) const;
    std::string RequirementText(const Ptr<clsRequirement>& requirement) const;
};

// The product catalogue identity of the engine.
class clsEngineCat : public rt::Object {
  public:
    std::string ClassName() const override { return "clsEngineCat"; }
    std::string CategoryName() const { return "ordane.product.engine.bin"; }
    int16_t CategoryId() const { return 660; }
    std::string CategoryVersion() const { return "0.5.0.1"; }
    std::string ApplicName() const { return "ordane.product.engine.lib"; }
    int16_t ApplicId() const { return 659; }
    std::string ApplicVersion() const { return "5.0"; }
    std::string BuildDate() const { return "2008/09/02/16:48"; }
};

// A suggested modification of the server's database: one inconsistency the
// analysis found (clsApplication.AnalyzeOrdaneDB), which Execute mends in one
// transaction. Execute needs the role of the change (QORADSYS for machines and
// event sources, QORADAUD for databases and schedules) and raises ObjectChanged
// when the object no longer shows the inconsistency (mended or changed meanwhile),
// ObjectRemoved when it is gone. In the unit-test mode a scenario may list the
// modifications instead; executing one of those changes nothing on the server.
class clsUpgradeAction : public EngineObject {
  public:
    // What is to be mended (none: a scenario's modification).
    enum class Mend { None, SourceInactive, LoadNever, LoadNotSliding };

    clsUpgradeAction(std::weak_ptr<detail::Session> session, std::shared_ptr<detail::Entity> target,
                     int32_t type, std::string description, bool recommended, Mend mend = Mend::None);
    std::string ClassName() const override { return "clsUpgradeAction"; }
    int32_t ActionType() const { return type_; }
    std::string Description() const { return description_; }
    bool Recommended() const { return recommended_; }
    void Execute();
    bool Executed() const { return executed_; }

  private:
    int32_t type_;
    std::string description_;
    bool recommended_;
    Mend mend_;
    bool executed_ = false;
};

// The reporting product's mail, logon and excerpt settings. The password is
// write-only: reading it answers a mask when one is stored.
class clsVexilData : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsVexilData"; }
    std::string MailHost() const;
    void MailHost(const std::string& v);
    std::string MailFrom() const;
    void MailFrom(const std::string& v);
    std::string ReplyTo() const;
    void ReplyTo(const std::string& v);
    std::string UserName() const;
    void UserName(const std::string& v);
    std::string Password() const;
    void Password(const std::string& v);  // the mask leaves the stored secret unchanged
    std::string ServerBase() const;
    void ServerBase(const std::string& v);
    void Save();  // needs QOREXRPT

    static constexpr const char* kMask = "********";

  private:
    std::map<std::string, std::string> edits_;  // by field name
    std::optional<std::string> password_;       // a new password, sealed when saved
    // The stored texts as the copy first read them, by field name (the sealed password's too).
    mutable std::map<std::string, std::string> loaded_;
    mutable bool snapshot_ = false;
    mutable std::shared_ptr<detail::Entity> record_;
    std::shared_ptr<detail::Entity> Record() const;
    void Snapshot() const;
    std::string Stored(const char* field) const;
    std::string Value(const detail::Field<std::string>& f) const;
    void Edit(const detail::Field<std::string>& f, const std::string& v);
};

}  // namespace vrdeng50
