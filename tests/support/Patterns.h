#pragma once
// Regular expressions (ECMAScript) for the tests, compiled in this one
// file: <regex> takes seconds to compile in every file that includes it.

#include <string>
#include <vector>

namespace kelmar::test {

// One match: the whole match, then each group (empty where a group took no part).
using Match = std::vector<std::string>;

// Every match of `pattern` in `text`, in order.
std::vector<Match> findAll(const std::string& text, const std::string& pattern);

// `text` with every match of `pattern` replaced by `replacement` ($1 ... name groups).
std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& replacement);

}  // namespace kelmar::test
