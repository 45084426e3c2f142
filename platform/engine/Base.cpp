/*
 * Builds the errors the engine raises and gives its objects access to their session and entity.
 * RaiseEngine looks up the message text, lets Par append the parameters in marked form and throws
 * an rt::Error. Live and Online turn an object's weak session reference into a usable session, and
 * an ended session is reported through RaiseEngine too.
 */
#include "engine/Base.h"

#include "engine/ErrorInfo.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Session.h"

using vrdeng50::detail::json;

namespace vrdeng50 {

namespace {
std::string CleanParameter(std::string p) {
    // A parameter must not carry the marker itself, or the console would split it.
    for (size_t pos; (pos = p.find("(par)")) != std::string::npos;) p.replace(pos, 5, "(par )");
    return p;
}
}  // namespace

// Par({"a", "b"}) gives "((par)a(par)b)"; an empty list gives "" without parentheses.
std::string Par(std::initializer_list<std::string> params) {
    if (params.size() == 0) return {};
    std::string s = "(";
    for (auto& p : params) s += "(par)" + CleanParameter(p);
    return s + ")";
}

void RaiseEngine(int32_t engineCode, std::initializer_list<std::string> params) {
    std::vector<std::string> ps(params.begin(), params.end());
    clsErrorInfo info;
    // The message text takes at most three parameters, missing ones as ""; Par below still carries
    // all of them.
    std::string text = info.GetMessage(engineCode, ps.size() > 0 ? ps[0] : "", ps.size() > 1 ? ps[1] : "",
                                       ps.size() > 2 ? ps[2] : "")
                           .Text;
    std::string description = text;
    if (params.size()) description += " " + Par(params);
    throw rt::Error(rt::vbObjectError + engineCode, "VRDENG50", description);
}

void RaiseInvalid(const std::string& description) { RaiseEngine(code::InvalidArgument, {description}); }

EngineObject::EngineObject(std::weak_ptr<detail::Session> session, std::shared_ptr<detail::Entity> entity)
    : session_(std::move(session)), entity_(std::move(entity)) {}

EngineObject::~EngineObject() = default;

rt::Variant EngineObject::GetProperty(std::string_view name) const {
    // Every kind's name is its field "name" (an event source's is its platform).
    if (entity_ && name == "Name") {
        const detail::Cell* c = entity_->data.find(detail::NameField());
        // A missing or non-text cell falls through to the base class.
        if (c && c->type() == detail::Cell::Text) return std::string(c->text());
    }
    return rt::Object::GetProperty(name);
}

bool EngineObject::ExistsOnServer() const { return entity_ && entity_->exists; }
int64_t EngineObject::EntityId() const { return entity_ ? entity_->id : 0; }

// The lock fails once the session's owners have released it, since this object holds only a weak
// reference.
std::shared_ptr<detail::Session> EngineObject::Live() const {
    auto s = session_.lock();
    if (!s) RaiseEngine(code::SessionEnded);
    s->Sync();
    return s;
}

std::shared_ptr<detail::Session> EngineObject::Online() const {
    // Live comes first, so an ended session raises SessionEnded before the logon is checked.
    auto s = Live();
    s->RequireLogon();
    return s;
}

}  // namespace vrdeng50
