#pragma once
// Golden report files: the layout is compared exactly (line lengths, trailing blanks, every
// word and where it stands), integers exactly, real numbers (a decimal point or an exponent)
// with a tolerance of one unit in their last printed digit.
// Each line of a golden file ends with a '|' so that no editor or tool strips trailing blanks.
// PILECAP_UPDATE_GOLDEN=1 in the environment rewrites the expected file from the actual text.

#include <filesystem>
#include <string>

namespace pc::test {

// A printed number and one unit of its last digit; false for any other word. An integer (no
// decimal point, no exponent) is a count, a node, a pile or a status.
bool printed_number(const std::string& w, double& value, double& unit, bool& integer);
// Empty when an actual line agrees with an expected one, else what differs.
std::string golden_line_difference(const std::string& actual, const std::string& expected);
// Compares a whole text with a golden file (or rewrites the file in update mode).
void expect_golden(const std::string& actual, const std::filesystem::path& golden);
// Compares a whole text with tests/data/<case>/<report>.golden.
void expect_golden(const std::string& actual, const std::string& name, const std::string& report);

} // namespace pc::test
