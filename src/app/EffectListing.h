#pragma once
// The table `kelmar --list-effects` prints: every registered effect in
// registration order, each name on a line of its own followed by one indented
// line per property: name, type, components, default and, where the table
// declares it, what the numbers mean (unit, choices, range). The README's
// effect reference quotes it effect by effect.

#include <cstdint>
#include <string>

namespace kelmar {

class Engine;
class EffectType;

// One word for a property's type code: the hint when one is set ("file",
// "colour", "rotation"), otherwise the kind ("int", "float", "text").
std::string propertyTypeName(std::int32_t type);

// One effect's block: its name, then its properties.
std::string effectListing(const EffectType& type);

// Every registered effect's block, in registration order.
std::string effectListing(const Engine& engine);

}  // namespace kelmar
