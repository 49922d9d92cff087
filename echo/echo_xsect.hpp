#pragma once
// The cross-section part of the input echo (channel 32), shared by the files of the pile
// property step: the echo of each cross section and the properties report, and the pieces of
// the labelled value lines they are built from.

#include <string_view>

namespace pc {

// "* PILE CROSS SECTIONS *": every cross section in order, elastic or nonlinear.
void echo_cross_sections();
void echo_elastic_section(int x);
void echo_nonlinear_section(int x);
// "* PILE CROSS SECTIONS PROPERTIES *" with the table of the elastic and of the nonlinear
// cross sections.
void echo_cross_section_report();

// Value lines: five blanks, a 23-character label, the value in 13 characters with 5 decimals
// (converted for printing as named) and its unit label; the line is ended.
void echo_label(std::string_view label);                 // opens the line with the label
void echo_length_line(std::string_view label, double v); // TOMM, small-length unit
void echo_area_line(std::string_view label, double v);   // TOMM2, its square
void echo_stress_line(std::string_view label, double v); // TOKIP, force per length squared
void echo_moment_line(std::string_view label, double v); // TOKIP, force times length
void echo_force_line(std::string_view label, double v);  // TOKIP, force
void echo_count_line(std::string_view label, int n);     // an integer in 13 characters
void echo_plain_line(std::string_view label, double v);  // the value as stored, no unit
void echo_text_line(std::string_view text);              // five blanks and the text
void echo_choice_line(std::string_view label, std::string_view text); // label, 5 blanks, text
// The unit texts that end a value: " " and the small length, its square, force per length
// squared, force times length.
void echo_unit_length();
void echo_unit_area();
void echo_unit_stress();
void echo_unit_moment();

} // namespace pc
