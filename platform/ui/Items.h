// Items of the common controls (list images, panels, buttons, list items,
// column headers) and the 1-based keyed collection that holds them.
// Collections raise 35600 for an index out of bounds, 35601 for an unknown
// key and 35602 for a key already used; keys compare exactly. An item removed
// from its collection stays a valid object but belongs to nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/Control.h"

namespace ui {

class ItemBase : public rt::Object, public PropertyOwner {
  public:
    explicit ItemBase(Control* owner) : owner_(owner) {}
    UI_PROPERTIES_BY_NAME
    const std::string& Key() const { return key_; }
    // Position in the collection, from 1; 0 once removed.
    int32_t Index() const { return index_; }
    Control* OwnerControl() const { return owner_; }
    bool IsAlive() const { return owner_ != nullptr; }
    void PropertyChanged(std::string_view) override {
        if (owner_) owner_->ItemsChanged();
    }

    // Internal.
    void SetIndexRaw(int32_t i) { index_ = i; }
    void Orphan() {
        owner_ = nullptr;
        index_ = 0;
    }

  protected:
    Control* owner_;
    std::string key_;
    int32_t index_ = 0;

  private:
    template <class T>
    friend class Collection;
    void SetKeyRaw(std::string k) { key_ = std::move(k); }
};

namespace detail {
[[noreturn]] void RaiseIndexOutOfBounds();
[[noreturn]] void RaiseElementNotFound();
[[noreturn]] void RaiseKeyNotUnique();
// 35603 for a key the collections refuse (a number).
void CheckKey(const std::string& key);
// Hashes keys and the views of keys alike, so that a lookup makes no string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>()(k); }
};
}  // namespace detail

template <class T>
class Collection {
  public:
    explicit Collection(Control* owner) : owner_(owner) {}
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;
    ~Collection() {
        for (auto& i : items_) i->Orphan();
    }

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    T& operator()(int32_t index) const { return Item(index); }
    T& operator()(std::string_view key) const { return Item(key); }
    T& operator()(const char* key) const { return Item(std::string_view(key)); }
    T& Item(int32_t index) const {
        if (index < 1 || index > Count()) detail::RaiseIndexOutOfBounds();
        return *items_[index - 1];
    }
    T& Item(std::string_view key) const {
        T* t = Find(key);
        if (!t) detail::RaiseElementNotFound();
        return *t;
    }
    // By a number (index), a text (key) or the item itself.
    T& Item(const rt::Variant& v) const {
        if (v.IsString()) return Item(std::string_view(v.ToString()));
        if (v.IsObject()) {
            auto t = v.As<T>();
            if (!t || t->OwnerControl() != owner_) detail::RaiseElementNotFound();
            return *t;
        }
        return Item(v.ToLong());
    }
    T* Find(std::string_view key) const {
        if (key.empty()) return nullptr;
        auto it = byKey_.find(key);
        return it == byKey_.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Shared(int32_t index) const {
        Item(index);
        return items_[index - 1];
    }
    // Internal: another key (empty: none) for an item of this collection; 35602
    // for a key another item has.
    void SetKey(T& item, std::string key) {
        if (key == item.Key()) return;
        if (!key.empty() && Find(key)) detail::RaiseKeyNotUnique();
        if (auto it = byKey_.find(item.Key()); it != byKey_.end() && it->second == &item) byKey_.erase(it);
        if (!key.empty()) byKey_.emplace(key, &item);
        item.SetKeyRaw(std::move(key));
    }

    void Remove(int32_t index) { RemoveAt(Item(index).Index()); }
    void Remove(std::string_view key) { RemoveAt(Item(key).Index()); }
    void Remove(const char* key) { Remove(std::string_view(key)); }
    void Clear() {
        for (auto& i : items_) i->Orphan();
        items_.clear();
        byKey_.clear();
        Changed();
    }

    auto begin() const { return Iter(items_.begin()); }
    auto end() const { return Iter(items_.end()); }

  protected:
    class Iter {
      public:
        using Inner = typename std::vector<std::shared_ptr<T>>::const_iterator;
        explicit Iter(Inner it) : it_(it) {}
        T& operator*() const { return **it_; }
        T* operator->() const { return it_->get(); }
        Iter& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const Iter& o) const { return it_ != o.it_; }
        bool operator==(const Iter& o) const { return it_ == o.it_; }

      private:
        Inner it_;
    };

    // Makes an item at a 1-based position (out of range or -1: the end).
    template <class... A>
    T& Insert(int32_t index, const std::string& key, A&&... args) {
        if (index != -1 && (index < 1 || index > Count() + 1)) detail::RaiseIndexOutOfBounds();
        if (!key.empty()) {
            detail::CheckKey(key);
            if (Find(key)) detail::RaiseKeyNotUnique();
        }
        auto item = std::make_shared<T>(owner_, std::forward<A>(args)...);
        item->SetKeyRaw(key);
        size_t pos = index == -1 ? items_.size() : static_cast<size_t>(index - 1);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), item);
        if (!key.empty()) byKey_.emplace(key, item.get());
        Renumber(pos);
        Changed();
        return *item;
    }
    void RemoveAt(int32_t index) {
        auto item = items_[index - 1];
        items_.erase(items_.begin() + (index - 1));
        if (!item->Key().empty()) byKey_.erase(item->Key());
        item->Orphan();
        Renumber(static_cast<size_t>(index - 1));
        Changed();
    }
    // The items from position `from` (0-based) on; those before it kept their places.
    void Renumber(size_t from = 0) {
        for (size_t i = from; i < items_.size(); ++i) items_[i]->SetIndexRaw(static_cast<int32_t>(i + 1));
    }
    void Changed() {
        if (owner_) owner_->ItemsChanged();
    }

    Control* owner_;
    std::vector<std::shared_ptr<T>> items_;
    std::unordered_map<std::string, T*, detail::KeyHash, std::equal_to<>> byKey_;  // the items with a key
};

}  // namespace ui
