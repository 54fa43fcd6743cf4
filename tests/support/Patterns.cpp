/*
 * Implements the test regex helpers with std::regex in its default ECMAScript grammar. findAll
 * walks an sregex_iterator and stores the whole match and then every group, empty where a group
 * did not take part; replaceAll hands over to regex_replace. An invalid pattern throws
 * std::regex_error from the std::regex constructor.
 */
#include "support/Patterns.h"

#include <regex>

namespace kelmar::test {

std::vector<Match> findAll(const std::string& text, const std::string& pattern) {
    const std::regex compiled(pattern);
    std::vector<Match> matches;
    for (std::sregex_iterator it(text.begin(), text.end(), compiled), end; it != end; ++it) {
        Match& match = matches.emplace_back();
        for (const auto& group : *it) match.push_back(group.str());
    }
    return matches;
}

std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& replacement) {
    return std::regex_replace(text, std::regex(pattern), replacement);
}

}  // namespace kelmar::test
