// Policies: sections (1 automatic, 2 committed, 3 work), policies, their
// platforms, group definition sets, groups, conditions, requirements, and the
// policy and attention rules. Edits of a work policy need QOREDPOL; committing
// and deleting need QORDLPOL; committed and automatic policies are read-only.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

class clsPolicy;
class clsPolicySection;
class clsGPlatform;
class clsGPlatforms;
class clsGroupDefSet;
class clsGroupDefSets;
class clsGroupDef;
class clsGroupDefs;
class clsCondition;
class clsConditions;
class clsRequirement;
class clsEventRuleSet;
class clsEventRules;
class clsEventRule;

enum PolicySectionType : int32_t { pstAutomatic = 1, pstCommitted = 2, pstWork = 3 };
// Group categories.
enum GroupCategory : int32_t { gcWho = 1, gcWhat = 2, gcWhen = 3, gcWhere = 4, gcOnWhat = 5 };

class clsPolicySection : public EngineObject {
  public:
    clsPolicySection(std::weak_ptr<detail::Session> s, int32_t type);
    std::string ClassName() const override { return "clsPolicySection"; }
    int32_t SectionType() const { return type_; }
    int32_t Count() const;
    Ptr<clsPolicy> Item(int32_t index) const;
    std::vector<Ptr<clsPolicy>> Items() const;
    Ptr<clsPolicy> ItemByName(const std::string& name) const;  // Nothing when none
    // A new work policy; with a source, a copy of it (work section only).
    Ptr<clsPolicy> Add(const std::string& name, const Ptr<clsPolicy>& source = nullptr);
    void Remove(int32_t policyId);

  private:
    int32_t type_;
};

class clsPolicy : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsPolicy"; }
    std::string Name() const;
    void Name(const std::string& name);  // renames on the server
    void Rename(const std::string& name) { Name(name); }
    int32_t ID() const;
    Ptr<clsPolicySection> Section() const;
    int32_t PolicyType() const;  // 1 automatic, 2 committed, 3 work
    bool ReadOnly() const;
    rt::Date PolicyDate() const;  // 0 when none
    Ptr<clsGroupDefSets> GroupDefSets();
    Ptr<clsGPlatforms> Platforms();
    Ptr<clsEventRuleSet> EventRuleSet();
    std::vector<std::string> AvailablePlatformTypes() const;
    // The same object moves to the committed section, dated now.
    void Commit();
    // Writes the policy as a file; a plain file name goes to the transfer folder.
    std::string Export(const std::string& path = {});
};

class clsGPlatform : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsGPlatform"; }
    std::string Name() const;
    void Name(const std::string& name);
    Ptr<clsPolicy> Parent() const;
    int32_t Index() const;
    Ptr<clsGroupDefSets> GroupDefSets();
};

class clsGPlatforms : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the policy
    std::string ClassName() const override { return "clsGPlatforms"; }
    int32_t Count() const;
    Ptr<clsGPlatform> Item(int32_t index) const;
    std::vector<Ptr<clsGPlatform>> Items() const;
    Ptr<clsGPlatform> Add(const std::string& name);
    void Remove(int32_t index);
};

class clsGroupDefSet : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsGroupDefSet"; }
    std::string Name() const;
    void Name(const std::string& name);
    std::string Index() const;           // position as decimal text
    Ptr<clsGPlatform> Platform() const;  // Nothing when the set is the policy's own
    Ptr<clsPolicy> Policy() const;
    Ptr<clsGroupDefs> GroupDefs(int32_t category);
    Ptr<clsGroupDefs> Who() { return GroupDefs(gcWho); }
    Ptr<clsGroupDefs> What() { return GroupDefs(gcWhat); }
    Ptr<clsGroupDefs> When() { return GroupDefs(gcWhen); }
    Ptr<clsGroupDefs> Where() { return GroupDefs(gcWhere); }
    Ptr<clsGroupDefs> OnWhat() { return GroupDefs(gcOnWhat); }
    // Open gives the root object a working copy of the set (dropping unsaved
    // edits); every edit below the set changes it (an edit of a set not open
    // starts one). Save writes it in one transaction; it refuses a set with
    // reference errors.
    void Open();
    void Save();
    // Raises ReferenceError once per error: 2 for a group requirement (type 5 or
    // 6) whose value (a group's name or display text) no group of its category
    // answers, 1 for one that closes a cycle of groups; a handler that sets
    // cancel stops the check.
    void CheckReferences(bool flag);
    // The set under another work policy or platform, its name made unique there
    // ("-2", "-3", ... case aside). A move re-parents this set (its policy must be
    // a work policy, the set saved); a copy takes the saved groups, conditions and
    // requirements. Written at once.
    Ptr<clsGroupDefSet> MoveToPolicy(const Ptr<clsPolicy>& target);
    Ptr<clsGroupDefSet> MoveToPlatform(const Ptr<clsGPlatform>& target);
    Ptr<clsGroupDefSet> CopyToPolicy(const Ptr<clsPolicy>& target);
    Ptr<clsGroupDefSet> CopyToPlatform(const Ptr<clsGPlatform>& target);

    Event<int32_t, Ptr<clsRequirement>, bool&> ReferenceError;
};

class clsGroupDefSets : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the policy or the platform
    std::string ClassName() const override { return "clsGroupDefSets"; }
    int32_t Count() const;
    Ptr<clsGroupDefSet> Item(int32_t index) const;
    std::vector<Ptr<clsGroupDefSet>> Items() const;
    Ptr<clsGroupDefSet> Add(const std::string& name);
    void Remove(int32_t index);
    // A new set of that name with the groups of a group definition set file
    // ("vorlane.groupdefset/1"), or of the set fromSet of a policy that Export
    // wrote (its only set when fromSet is empty); a name taken already gets "-2"
    // (then "-3", ...). A missing file raises 53, a folder that is not there 76,
    // a file that is no regular file or cannot be read 75; content the model
    // refuses, or no such set, FileUnusable.
    Ptr<clsGroupDefSet> Import(const std::string& path, const std::string& name,
                               const std::string& fromSet = {});
    // The names of the sets of a policy that Export wrote; nothing for a set file.
    static std::vector<std::string> SetsInExport(const std::string& path);
};

class clsGroupDefs : public EngineObject {
  public:
    clsGroupDefs(std::weak_ptr<detail::Session> s, std::shared_ptr<detail::Entity> set, int32_t category);
    std::string ClassName() const override { return "clsGroupDefs"; }
    int32_t Category() const { return category_; }
    int32_t Count() const;
    Ptr<clsGroupDef> Item(const std::string& name) const;  // raises when missing
    Ptr<clsGroupDef> ItemByIndex(int32_t index) const;
    Ptr<clsGroupDef> ItemByPosition(int32_t position) const { return ItemByIndex(position); }
    std::vector<Ptr<clsGroupDef>> Items() const;
    Ptr<clsGroupDefSet> Parent() const;
    // Appends a group; the second value is a significance (10-99) or a group kind
    // (0, 2 to 6: the default significance 10).
    Ptr<clsGroupDef> Add(const std::string& name, int32_t second = 0);
    void Remove(const std::string& name);

  private:
    int32_t category_;
};

class clsGroupDef : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsGroupDef"; }
    std::string Name() const;
    void Name(const std::string& name);
    int32_t Significance() const;
    void Significance(int32_t v);  // 10 .. 99
    int32_t SignificanceForName(const std::string& name) const;
    Ptr<clsGroupDefs> Parent() const;
    int32_t Index() const;
    Ptr<clsConditions> Conditions();
    void MoveTo(int32_t position);
};

class clsConditions : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the group
    std::string ClassName() const override { return "clsConditions"; }
    int32_t Count() const;
    Ptr<clsCondition> Item(int32_t position) const;
    std::vector<Ptr<clsCondition>> Items() const;
    void Remove(int32_t position);
    // A new, empty condition at the end (Add is the same operation).
    Ptr<clsCondition> NewCondition();
    Ptr<clsCondition> Add() { return NewCondition(); }
};

class clsCondition : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsCondition"; }
    Ptr<clsGroupDef> Parent() const;
    int32_t Index() const;
    int32_t Count() const;
    Ptr<clsRequirement> Item(int32_t position) const;
    std::vector<Ptr<clsRequirement>> Items() const;
    std::string Description() const;
    void Description(const std::string& text);
    Ptr<clsRequirement> AddRequirement();
    void RemoveRequirement(int32_t position);
    void Move(int32_t position);
};

class clsRequirement : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsRequirement"; }
    Ptr<clsCondition> Parent() const;
    int32_t Index() const;
    int32_t RequirementType() const;  // 1 .. 11
    void RequirementType(int32_t t);
    int32_t Field() const;  // 12 = a free field name
    void Field(int32_t f);
    // The free field name of a field-12 requirement, or the group a field
    // requirement refers to.
    std::string FieldName() const;
    void FieldName(const std::string& name);
    std::string Value() const;
    void Value(const std::string& v);
    // A time requirement: day code (1 Monday .. 7), hour and minute of the start and the end.
    int32_t FromDay() const;
    int32_t FromHour() const;
    int32_t FromMinute() const;
    int32_t ToDay() const;
    int32_t ToHour() const;
    int32_t ToMinute() const;
    void ChangeByField(int32_t type, int32_t field, const std::string& value);
    void ChangeByInOut(int32_t type, const std::string& value);
    // type, then the start (day 32-bit, hour and minute 16-bit), then the end the same way.
    void ChangeByTime(int32_t type, int32_t fromDay, int16_t fromHour, int16_t fromMinute, int32_t toDay,
                      int16_t toHour, int16_t toMinute);
    void MoveTo(int32_t position);
};

class clsEventRule : public EngineObject {
  public:
    using EngineObject::EngineObject;
    std::string ClassName() const override { return "clsEventRule"; }
    Ptr<clsEventRules> Parent() const;
    int32_t Index() const;
    void MoveTo(int32_t position);
    std::string Field(int32_t index) const;  // 1 .. 7
    void Field(int32_t index, const std::string& text);
    bool Hidden() const;
    void Hidden(bool v);
    std::string ID() const;
    void ID(const std::string& id);
    std::string Description() const;
    void Description(const std::string& text);
    int32_t Severity() const;
    void Severity(int32_t v);
};

class clsEventRules : public EngineObject {
  public:
    clsEventRules(std::weak_ptr<detail::Session> s, std::shared_ptr<detail::Entity> policy, int32_t type);
    std::string ClassName() const override { return "clsEventRules"; }
    int32_t RuleSetType() const { return type_; }  // 1 policy rules, 2 attention rules
    int32_t Count() const;
    Ptr<clsEventRule> Item(int32_t index) const;
    std::vector<Ptr<clsEventRule>> Items() const;
    Ptr<clsEventRule> Add();
    void Remove(int32_t index);

  private:
    int32_t type_;
};

class clsEventRuleSet : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the policy
    std::string ClassName() const override { return "clsEventRuleSet"; }
    int32_t Policy() const;  // the policy's ID
    int32_t ID() const { return Policy(); }
    Ptr<clsEventRules> PolicyRules();
    Ptr<clsEventRules> AttentionRules();
    // Load gives the root object a working copy of the rules (dropping unsaved
    // edits); Save writes it in one transaction.
    void Load();
    void Save();
    // Replaces the rule list of the type (1 policy rules, 2 attention rules) in
    // the working copy by the rules of a policy wizard file
    // ("vorlane.policywizard/1"); UndoImport puts back the list from before the
    // last import of the type not yet undone.
    void ImportPolicyWizardFile(const std::string& file, int32_t type);
    void UndoImport(int32_t type);

  private:
    std::vector<std::string> undoImport_[2];  // the lists before each import, by type
};

}  // namespace vrdeng50
