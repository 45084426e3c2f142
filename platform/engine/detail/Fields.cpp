/*
 * Checks values against the declared field tables and converts cells to C++ values on reading.
 * Table() indexes the declarations once, and CheckField finds a field there by kind and id, then
 * accepts, rewrites, erases or refuses its value. CheckFields and ConformFields run it over a
 * whole object, the first letting a refusal through, the second swallowing it. A schedule is
 * checked by the same route, as an object of the fields under Kind::None. The ReadCell overloads
 * check nothing against the tables; a cell of a type they cannot convert gives the default.
 */
#include "engine/detail/Fields.h"

#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <string>

namespace vrdeng50::detail {

namespace {

// The declared fields by kind: their ids in table order, and by id.
struct Declared {
    std::array<std::vector<FieldId>, Kind::Count> ids;
    // Indexed by FieldId, with nullptr where the kind lacks that field. The pointers lead into the
    // constexpr tables, so they stay valid for the whole run.
    std::array<std::vector<const FieldInfo*>, Kind::Count> byId;

    Declared() {
        for (size_t k = 0; k < Kind::Count; ++k) {
            auto fields = FieldsOf(static_cast<Kind::Id>(k));
            for (auto& f : fields) {
                FieldId id = FieldOf(f.name);
                ids[k].push_back(id);
                // An id past the end grows the vector: id 7 on a size of 3 makes it 8 long, with 3
                // to 6 left null.
                if (byId[k].size() <= id) byId[k].resize(id + 1u, nullptr);
                byId[k][id] = &f;
            }
        }
    }
};

const Declared& Table() {
    // Built at first use, so handles may ask for their id during static initialisation elsewhere.
    static const Declared table;
    return table;
}

const char* KindName(Kind kind) { return kind == Kind::None ? "schedule" : kind.c_str(); }

[[noreturn]] void Refuse(Kind kind, FieldId field, const std::string& why) {
    throw FieldError("the field '" + FieldName(field) + "' of a " + KindName(kind) + " " + why);
}

// A list whose elements are each there once, each of the kind element accepts.
bool IsListOf(const Cell& c, bool (*element)(const json&)) {
    if (c.type() != Cell::Json) return false;
    json a = c.ToJson();
    if (!a.is_array()) return false;
    std::set<json> seen;
    for (auto& v : a)
        if (!element(v) || !seen.insert(v).second) return false;
    return true;
}

bool IsId(const json& v) { return v.is_number_integer() || v.is_number_unsigned(); }
bool IsText(const json& v) { return v.is_string(); }
bool IsRole(const json& v) {
    if (!v.is_string()) return false;
    for (auto& r : RoleCatalogue())
        if (v.get_ref<const std::string&>() == r.code) return true;
    return false;
}

// A schedule's values, each of its declared type (a whole number for a real
// one taken as a real); nullopt when it is no such schedule.
std::optional<json> ScheduleValues(const Cell& c) {
    if (c.type() != Cell::Json) return std::nullopt;
    json o = c.ToJson();
    if (!o.is_object()) return std::nullopt;
    Props values = Props::FromJson(o);
    try {
        // The schedule fields include no schedule themselves, so this call back into CheckField
        // goes one level deep.
        CheckFields(Kind::None, values);
    } catch (const FieldError&) {
        return std::nullopt;
    }
    return values.ToJson();
}

// A list of properties whose sealed members are sealed texts.
bool MembersSealed(const Cell& c) {
    json list = c.ToJson();
    if (!list.is_array()) return false;
    for (auto& p : list) {
        // Only objects can carry a sealed member; an empty valueSealed passes, as IsSealedText
        // takes it for no secret.
        if (!p.is_object()) continue;
        auto sealed = p.find("valueSealed");
        if (sealed != p.end() &&
            !(sealed->is_string() && IsSealedText(sealed->get_ref<const std::string&>())))
            return false;
    }
    return true;
}

}  // namespace

// No bounds check: the index comes from a Field, whose consteval constructor found it in the same
// table.
FieldId DeclaredFieldId(Kind::Id kind, size_t index) { return Table().ids[kind][index]; }

bool IsSetting(std::string_view key) {
    for (auto& s : kSettings)
        if (key == s.key) return true;
    return false;
}

Kind ListOwnerOf(std::string_view journalKind) {
    // Testing for List first matters, as the journal name is null for the other places.
    for (size_t k = 1; k < Kind::Count; ++k)
        for (auto& f : FieldsOf(static_cast<Kind::Id>(k)))
            if (f.kept.where == Kept::List && journalKind == f.kept.journal) return static_cast<Kind::Id>(k);
    return Kind::None;
}

const FieldInfo* FieldInfoOf(Kind kind, FieldId id) {
    auto& byId = Table().byId[kind.id()];
    return id < byId.size() ? byId[id] : nullptr;
}

bool IsSecretProperty(const json& p) {
    if (!p.is_object()) return false;
    if (p.value("password", false)) return true;
    std::string name = p.contains("name") && p["name"].is_string() ? p["name"].get<std::string>() : "";
    // Makes the name test ignore case, so "Relay Password" is a secret even without its flag; the
    // unsigned cast keeps toupper defined for bytes above 127.
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name.find("PASSWORD") != std::string::npos;
}

bool IsSealedText(std::string_view text) {
    if (text.empty()) return true;
    // The nonce and the tag at least, as hexadecimal digits.
    if (text.size() % 2 || text.size() < 80) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// c points into data, so the branches that erase or rewrite the value return without touching c
// again. An undeclared field is refused even when its value is null, because that test comes
// first.
void CheckField(Kind kind, Props& data, FieldId field) {
    const Cell* c = data.find(field);
    if (!c) return;
    const FieldInfo* info = FieldInfoOf(kind, field);
    if (!info) Refuse(kind, field, "is not declared");
    if (c->type() == Cell::Null) {
        data.erase(field);
        return;
    }
    bool fits = false;
    switch (info->type) {
        case Type::Text:
            fits = c->type() == Cell::Text;
            break;
        case Type::Int:
            fits = c->type() == Cell::Int;
            break;
        case Type::Real:
            if (c->type() == Cell::Int) {
                data.SetReal(field, static_cast<double>(c->integer()));
                return;
            }
            fits = c->type() == Cell::Real;
            break;
        case Type::Bool:
            fits = c->type() == Cell::Bool;
            break;
        case Type::Ids:
            // A List cell is taken as it is; JSON is tested element by element, and [3, 5, 3] is
            // refused for the repeat.
            fits = c->type() == Cell::List || IsListOf(*c, IsId);
            break;
        case Type::Roles:
            fits = IsListOf(*c, IsRole);
            break;
        case Type::Texts:
            fits = IsListOf(*c, IsText);
            break;
        case Type::Json:
            fits = c->type() == Cell::Json && (!info->sealed || MembersSealed(*c));
            break;
        case Type::Schedule:
            if (auto values = ScheduleValues(*c)) {
                // Written back only when the check changed something, as with {"kind": "never",
                // "n1": null}, which loses its n1.
                if (*values != c->ToJson()) data.set(field, *values);
                return;
            }
            break;
        case Type::Sealed:
            fits = c->type() == Cell::Text && IsSealedText(c->text());
            break;
    }
    // Escaping to ASCII lets the cut at 80 fall anywhere without splitting a character's bytes.
    if (!fits) Refuse(kind, field, "cannot hold " + c->ToJson().dump(-1, ' ', true).substr(0, 80));
}

void CheckFields(Kind kind, Props& data) {
    // The ids are copied first because CheckField may erase cells, which would upset a loop over
    // them.
    std::vector<FieldId> fields;
    for (auto& c : data.cells()) fields.push_back(c.field());
    for (FieldId f : fields) CheckField(kind, data, f);
}

void ConformFields(Kind kind, Props& data) {
    std::vector<FieldId> fields;
    for (auto& c : data.cells()) fields.push_back(c.field());
    for (FieldId f : fields) {
        try {
            CheckField(kind, data, f);
        } catch (const FieldError&) {
            // An earlier layout's value: kept as it was, beside its column if need be.
        }
    }
}

// ---------------------------------------------------------------- reading

std::string ReadCell(const Cell* c, const std::string& def) {
    if (!c || c->type() == Cell::Null) return def;
    switch (c->type()) {
        case Cell::Text:
            return std::string(c->text());
        case Cell::Int:
            return std::to_string(c->integer());
        case Cell::Bool:
            return c->boolean() ? "True" : "False";
        default:
            return c->ToJson().dump();
    }
}

// Text is not parsed, so "5" gives the default; a real loses its fraction, 2.9 reading as 2.
int64_t ReadCell(const Cell* c, int64_t def) {
    if (!c) return def;
    if (c->type() == Cell::Int) return c->integer();
    if (c->type() == Cell::Real) return static_cast<int64_t>(c->real());
    if (c->type() == Cell::Bool) return c->boolean() ? 1 : 0;
    return def;
}

// Unlike the whole-number reading, a truth value gives the default here.
double ReadCell(const Cell* c, double def) {
    if (!c) return def;
    if (c->type() == Cell::Int) return static_cast<double>(c->integer());
    if (c->type() == Cell::Real) return c->real();
    return def;
}

bool ReadCell(const Cell* c, bool def) {
    if (!c) return def;
    if (c->type() == Cell::Bool) return c->boolean();
    if (c->type() == Cell::Int) return c->integer() != 0;
    if (c->type() == Cell::Real) return c->real() != 0;
    return def;
}

json ReadCell(const Cell* c, const json& def) { return c && c->type() != Cell::Null ? c->ToJson() : def; }

std::vector<int64_t> ReadCell(const Cell* c, const std::vector<int64_t>& def) {
    if (!c) return def;
    if (const IdList* l = c->list()) return l->ids();
    if (c->type() != Cell::Json) return def;
    std::vector<int64_t> out;
    // Elements that are no whole numbers are skipped: [4, "x", 9] reads as 4 and 9.
    for (auto& v : c->ToJson())
        if (IsId(v)) out.push_back(v.get<int64_t>());
    return out;
}

std::vector<std::string> ReadCell(const Cell* c, const std::vector<std::string>& def) {
    if (!c || c->type() != Cell::Json) return def;
    std::vector<std::string> out;
    json a = c->ToJson();
    // An empty array passes this test and reads as an empty list, not as the default.
    if (!a.is_array()) return def;
    for (auto& v : a)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

Sealed ReadCell(const Cell* c, const Sealed& def) {
    return c && c->type() == Cell::Text ? Sealed::Stored(std::string(c->text())) : def;
}

}  // namespace vrdeng50::detail
