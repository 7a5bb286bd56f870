// The binary PiPL resource that the Windows build links into each plug-in (type "PIPL", id 16000,
// language 1033), compiled from the deliverable's text description in resources/ (read by
// host::parsePipl, the reader the host and the Linux tests use), and decoded back for the checks.
// The layout is written out in PiplResource.cpp.
#pragma once

#include "host/Pipl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pipl {

// One property as the resource holds it: the statement of the description (Kind, Name, ...)
// and its value in one canonical text form, so that a description and a decoded resource
// compare equal exactly when they encode to the same bytes: a four-character code or a text as
// it is, a number in decimal, a version as "major.minor".
struct Property {
    std::string statement;
    std::string value;
    bool operator==(const Property&) const = default;
};

// The properties of a description in canonical form; std::runtime_error naming the statement
// when one is unknown or its value does not fit its encoding.
std::vector<Property> FromDescription(const host::Pipl& description);

// The resource bytes of the properties, in their order.
std::vector<std::uint8_t> Encode(const std::vector<Property>& properties);

// The properties a resource holds; std::runtime_error when the bytes are not a well-formed PiPL
// of the properties we know.
std::vector<Property> Decode(const std::vector<std::uint8_t>& resource);

// "Statement = value" a line, for messages.
std::string Describe(const std::vector<Property>& properties);

} // namespace pipl
