// Registered state: one value per type, added once, handed to commands by type.
#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace varek::framework {

class StateRegistry {
public:
  // False (and nothing changes) when a value of this type is already registered.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    return values_.emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  // The registered value, or null when none was registered.
  template <class T>
  std::shared_ptr<T> get() const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::any_cast<std::shared_ptr<T>>(it->second);
  }

  // Releases every value (once the application has ended, before a restart starts the next one).
  void clear() {
    std::unordered_map<std::type_index, std::any> released;
    std::lock_guard lock(mutex_);
    released.swap(values_);
  }

private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::any> values_;
};

}  // namespace varek::framework
