/*
 * Keeps test procedures by number in one map, which Registration objects fill through Add and the
 * lookups then read.
 */
#include "selftest/Registry.h"

#include "rt/Error.h"

namespace selftest {

ProcedureRegistry& ProcedureRegistry::Global() {
    // Built on the first call, so a static Registration in another source file can use it whatever
    // the initialization order.
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::Add(int number, Procedure procedure) {
    // Checked before slots_[number], which would create an entry for an unknown number too.
    if (!FindEntry(number)) rt::Raise(rt::errc::SubscriptOutOfRange, "ProcedureRegistry");
    Slot& slot = slots_[number];
    slot.procedure = std::move(procedure);
    ++slot.count;
}

void ProcedureRegistry::Clear() { slots_.clear(); }

const Procedure* ProcedureRegistry::Find(int number) const {
    // The pointer returned leads into slots_, so Clear invalidates it.
    auto it = slots_.find(number);
    return it == slots_.end() ? nullptr : &it->second.procedure;
}

int ProcedureRegistry::Count(int number) const {
    auto it = slots_.find(number);
    return it == slots_.end() ? 0 : it->second.count;
}

std::vector<int> ProcedureRegistry::Numbers() const {
    std::vector<int> numbers;
    for (const auto& [number, slot] : slots_) numbers.push_back(number);
    return numbers;
}

Registration::Registration(int number, Procedure procedure) {
    ProcedureRegistry::Global().Add(number, std::move(procedure));
}

}  // namespace selftest
