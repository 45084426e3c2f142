// Properties of forms and controls: values that notify their owner when they
// change, run an owner-supplied setter when the change has side effects
// (events, validation), and can be read and written by name as Variants (for
// views and for cloning control-array elements).
//
//   Texts[0].Text = "abc";            // runs the setter: Change fires
//   std::string s = Texts[0].Text;    // or Texts[0].Text()
//   if (Commands[1].Enabled) ...
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rt/Error.h"
#include "rt/Variant.h"

namespace ui {

class PropBase;

// Anything with properties: forms, controls, items of the common controls.
class PropertyOwner {
  public:
    PropertyOwner() = default;
    PropertyOwner(const PropertyOwner&) = delete;
    PropertyOwner& operator=(const PropertyOwner&) = delete;
    virtual ~PropertyOwner() = default;

    // Runs before any read or write through a property (a form loads itself here).
    virtual void TouchProperty() {}
    // Runs after a property's value changed.
    virtual void PropertyChanged(std::string_view name) { (void)name; }

    const std::vector<PropBase*>& Properties() const { return props_; }
    // By name, case-insensitive; nullptr when there is none.
    PropBase* FindProperty(std::string_view name) const;
    // By name as a Variant; 438 for an unknown name.
    rt::Variant PropertyValue(std::string_view name) const;
    void SetPropertyValue(std::string_view name, const rt::Variant& value);

  private:
    friend class PropBase;
    std::vector<PropBase*> props_;
};

class PropBase {
  public:
    PropBase(PropertyOwner& owner, const char* name) : owner_(&owner), name_(name) {
        owner.props_.push_back(this);
    }
    PropBase(const PropBase&) = delete;
    PropBase& operator=(const PropBase&) = delete;
    virtual ~PropBase() = default;

    const char* Name() const { return name_; }
    PropertyOwner& Owner() const { return *owner_; }
    // The value as a Variant (Empty for values that have no Variant form).
    virtual rt::Variant GetVariant() const = 0;
    // Sets as code would (setter and events run); 13 when the value does not convert.
    virtual void SetVariant(const rt::Variant& v) = 0;
    // Copies the raw value of a property of the same type, without events.
    virtual void CopyFrom(const PropBase& other) = 0;
    // Back to the value given at construction, without events.
    virtual void ResetToInitial() = 0;

  protected:
    PropertyOwner* owner_;
    const char* name_;
};

// A shared reference to a form, control or item, held by properties such as
// Container and ImageList. Built from a reference, a pointer or a shared_ptr.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p ? std::static_pointer_cast<T>(p->shared_from_this()) : nullptr) {}
    Ref(T& r) : Ref(&r) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(std::shared_ptr<U> p) : p_(std::move(p)) {}

    T* get() const { return p_.get(); }
    T* operator->() const {
        if (!p_) rt::Raise(rt::errc::ObjectNotSet);
        return p_.get();
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return p_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return p_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, const T* b) { return a.p_.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.p_; }

  private:
    std::shared_ptr<T> p_;
};

// For classes that are both an rt::Object and a PropertyOwner: reading a
// property by name on the object reads the property.
#define UI_PROPERTIES_BY_NAME                                                                     \
    rt::Variant GetProperty(std::string_view name) const override { return PropertyValue(name); } \
    void SetProperty(std::string_view name, const rt::Variant& v) { SetPropertyValue(name, v); }

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
rt::Variant ToVariant(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return rt::Variant(v);
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int16_t> ||
                         std::is_same_v<T, double>) {
        return rt::Variant(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return rt::Variant(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, rt::Date>) {
        return rt::Variant(v);
    } else if constexpr (std::is_same_v<T, rt::Variant>) {
        return v;
    } else if constexpr (IsRef<T>::value) {
        if (!v) return rt::Variant(rt::ObjectPtr());
        return rt::Variant(rt::ObjectPtr(v.shared()));
    } else {
        return rt::Variant();
    }
}

template <class T>
T FromVariant(const rt::Variant& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v.ToBool();
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return v.ToLong();
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return v.ToInteger();
    } else if constexpr (std::is_same_v<T, double>) {
        return v.ToDouble();
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(v.ToDouble());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.ToString();
    } else if constexpr (std::is_same_v<T, rt::Date>) {
        return v.ToDate();
    } else if constexpr (std::is_same_v<T, rt::Variant>) {
        return v;
    } else if constexpr (IsRef<T>::value) {
        using Target = std::remove_reference_t<decltype(*std::declval<T>().get())>;
        auto o = v.ToObject();
        if (!o) return T();
        auto p = std::dynamic_pointer_cast<Target>(o);
        if (!p) rt::Raise(rt::errc::TypeMismatch);
        return T(p);
    } else {
        rt::Raise(rt::errc::TypeMismatch);
    }
}

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

// A property's initial value: in place, but for texts and variants, kept
// apart only when not empty (the many nodes and items of a large tree or list
// start with empty ones).
template <class T, bool InPlace = !(std::is_same_v<T, std::string> || std::is_same_v<T, rt::Variant>)>
class InitialValue {
  public:
    explicit InitialValue(T v) : v_(std::move(v)) {}
    const T& Get() const { return v_; }
    void Set(const T& v) { v_ = v; }

  private:
    T v_;
};

template <class T>
class InitialValue<T, false> {
  public:
    explicit InitialValue(T v) { Set(std::move(v)); }
    const T& Get() const {
        static const T none{};
        return p_ ? *p_ : none;
    }
    void Set(T v) {
        bool empty = false;
        if constexpr (std::is_same_v<T, std::string>)
            empty = v.empty();
        else
            empty = v.IsEmpty();
        if (empty)
            p_.reset();
        else
            p_ = std::make_unique<T>(std::move(v));
    }

  private:
    std::unique_ptr<T> p_;
};
}  // namespace detail

template <class T>
class Prop final : public PropBase {
  public:
    using Setter = void (PropertyOwner::*)(const T&);

    template <class C>
    Prop(C* self, const char* name, T init = T{})
        : PropBase(*static_cast<PropertyOwner*>(self), name), v_(init), init_(std::move(init)) {}
    // A property whose writes go through the owner's setter (which stores with Store()).
    template <class C>
    Prop(C* self, const char* name, T init, void (C::*setter)(const T&))
        : PropBase(*static_cast<PropertyOwner*>(self), name),
          v_(init),
          init_(std::move(init)),
          setter_(static_cast<Setter>(setter)) {}

    Prop& operator=(const T& v) {
        owner_->TouchProperty();
        if (setter_) {
            (owner_->*setter_)(v);
        } else {
            Store(v);
        }
        return *this;
    }
    Prop& operator=(const Prop& other) { return *this = other.Get(); }

    const T& Get() const {
        owner_->TouchProperty();
        return v_;
    }
    const T& operator()() const { return Get(); }
    operator const T&() const { return Get(); }
    // The stored value without touching the owner (no implicit load).
    const T& Raw() const { return v_; }
    const T& Initial() const { return init_.Get(); }
    // A control kind's own default, set in its constructor.
    void SetInitial(const T& v) {
        init_.Set(v);
        v_ = v;
    }

    // Stores and notifies the owner; false when the value was already there.
    bool Store(const T& v) {
        if (v_ == v) return false;
        v_ = v;
        owner_->PropertyChanged(name_);
        return true;
    }
    // Stores without notifying anyone (design-time values, internal bookkeeping).
    void StoreQuiet(const T& v) { v_ = v; }

    template <class U = T, class = std::enable_if_t<std::is_arithmetic_v<U> && !std::is_same_v<U, bool>>>
    Prop& operator+=(U d) {
        return *this = static_cast<T>(Get() + d);
    }
    template <class U = T, class = std::enable_if_t<std::is_arithmetic_v<U> && !std::is_same_v<U, bool>>>
    Prop& operator-=(U d) {
        return *this = static_cast<T>(Get() - d);
    }

    rt::Variant GetVariant() const override { return detail::ToVariant(v_); }
    void SetVariant(const rt::Variant& v) override { *this = detail::FromVariant<T>(v); }
    void CopyFrom(const PropBase& other) override {
        if (auto p = dynamic_cast<const Prop*>(&other)) v_ = p->v_;
    }
    void ResetToInitial() override { v_ = init_.Get(); }

    friend bool operator==(const Prop& a, const T& b) { return a.Get() == b; }
    friend std::ostream& operator<<(std::ostream& os, const Prop& p) {
        if constexpr (detail::Streamable<T>) {
            os << p.Raw();
        } else {
            os << "<" << p.Name() << ">";
        }
        return os;
    }

  private:
    T v_;
    detail::InitialValue<T> init_;
    Setter setter_ = nullptr;
};

}  // namespace ui
