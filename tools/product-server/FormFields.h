#pragma once
// Reads an application/x-www-form-urlencoded body into its fields, keeping their order and
// repeats: the stand-in checks field order, which a map would lose.
//
//   auto fields = StandIn::ParseForm("ProjectId=1001&Signature=a%2Bb");
//   if (!fields) Refuse("not a form");
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace StandIn {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// The fields in body order; '+' decodes to a space and %XX to its byte. None when an escape is
// not two hex digits. An empty body is an empty form; an empty piece between two '&' is skipped.
std::optional<FormFields> ParseForm(std::string_view body);

// The value of the first field named `name`, or none.
std::optional<std::string_view> FieldValue(const FormFields& fields, std::string_view name);

}  // namespace StandIn
