#pragma once
// The first item of each name, names compared ignoring ASCII case, found in
// constant time: a file with many named things must not cost a scan of all
// of them per lookup.

#include <string>
#include <string_view>
#include <unordered_map>

#include "base/Text.h"

namespace kelmar {

template <class T>
class FirstByName {
public:
    // Keeps the value only when the name is new.
    void add(std::string_view name, const T& value) { items_.try_emplace(toLowerAscii(name), value); }
    void erase(std::string_view name) { items_.erase(toLowerAscii(name)); }
    // The first value added under the name, or null.
    const T* find(std::string_view name) const {
        const auto it = items_.find(toLowerAscii(name));
        return it == items_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, T> items_;
};

}  // namespace kelmar
