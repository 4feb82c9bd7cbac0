#pragma once
// Process-wide managed states, one instance per type, looked up by type.
// Registration happens before any window exists; lookups are then lock-free
// reads of a map that never changes again.
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace lq::fw {

class StateRegistry {
 public:
  // Returns false when a state of this type is already registered.
  template <class T>
  bool manage(std::shared_ptr<T> state) {
    return states_.emplace(std::type_index(typeid(T)), std::move(state)).second;
  }

  template <class T>
  T& get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) throw std::logic_error(std::string("state not managed: ") + typeid(T).name());
    return *std::any_cast<const std::shared_ptr<T>&>(it->second);
  }

  template <class T>
  bool has() const {
    return states_.count(std::type_index(typeid(T))) != 0;
  }

 private:
  std::unordered_map<std::type_index, std::any> states_;
};

}  // namespace lq::fw
