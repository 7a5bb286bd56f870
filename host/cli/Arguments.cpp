/*
 * Reads a command's arguments left to right and turns a wrong one into a thrown ArgumentError.
 * next() makes a word the current argument and restarts given_ with it; text() takes the following
 * word and appends it to given_, and number(), whole() and choice() parse that word, so their
 * errors quote the option with every word read for it. Parsing uses std::from_chars, which must
 * consume the whole word.
 */
#include "Arguments.h"

#include "host/ParamRange.h"
#include "host/Project.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace {

// The whole word, and nothing else, read as the value.
template <typename T> bool Parse(const std::string& word, T& value) {
    // The parse must succeed and stop at the word's end, so "12x" or an empty word fails;
    // std::from_chars also refuses a leading '+' or whitespace.
    const char* end = word.data() + word.size();
    const auto [last, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && last == end;
}

bool Number(const std::string& word, double& value) {
    // std::from_chars accepts "inf" and "nan" for a double; isfinite turns them away.
    return Parse(word, value) && std::isfinite(value);
}

bool Whole(const std::string& word, long& value) {
    return Parse(word, value);
}

// "<x> must be a number", "<d> must be a whole number from 1 to 16": the range when there is one.
template <typename T> std::string MustBe(const char* name, const char* kind, T min, T max) {
    std::string line = std::string(name) + " must be " + kind;
    // A range is named only when a bound differs from the type's limits: whole("<vertex>", 1, 4)
    // fails with "<vertex> must be a whole number from 1 to 4".
    if (min != std::numeric_limits<T>::lowest() || max != std::numeric_limits<T>::max()) {
        line += " from " + host::NumberText(static_cast<double>(min)) + " to " +
                host::NumberText(static_cast<double>(max));
    }
    return line;
}

} // namespace

void FileError(const std::string& line) {
    throw ArgumentError(ArgumentError::kFile, line);
}

int PrintUsage(const char* usage) {
    std::cerr << usage << '\n';
    return ArgumentError::kUsage;
}

bool Arguments::wantsUsage() const {
    // --help is seen anywhere in the list, even where it would be an option's value.
    return args_.empty() || std::find(args_.begin(), args_.end(), "--help") != args_.end();
}

const std::string& Arguments::next() {
    // at() throws std::out_of_range when called after done(); callers check done() first.
    current_ = args_.at(next_++);
    given_ = current_;
    return current_;
}

const std::string& Arguments::text(const char* name) {
    if (done()) {
        fail(std::string("missing ") + name);
    }
    // given_ grows with each value: "--move", then "--move 2", then "--move 2 40".
    const std::string& word = args_[next_++];
    given_ += ' ';
    given_ += word;
    return word;
}

double Arguments::number(const char* name, double min, double max) {
    double value = 0;
    // Both bounds are inclusive; a word that does not parse and a value out of range get the same
    // message.
    if (!Number(text(name), value) || value < min || value > max) {
        fail(MustBe(name, "a number", min, max));
    }
    return value;
}

long Arguments::whole(const char* name, long min, long max) {
    long value = 0;
    if (!Whole(text(name), value) || value < min || value > max) {
        fail(MustBe(name, "a whole number", min, max));
    }
    return value;
}

// The index follows the order of words; the error lists them all, comma-separated.
int Arguments::choice(const char* name, std::initializer_list<const char*> words) {
    const std::string& word = text(name);
    std::string valid;
    int index = 0;
    for (const char* w : words) {
        if (word == w) {
            return index;
        }
        valid += (index++ == 0 ? "" : ", ");
        valid += w;
    }
    fail(std::string(name) + " must be one of " + valid);
}

void Arguments::positional(std::string& slot) const {
    // A filled slot means this positional word is one too many.
    if (isOption() || !slot.empty()) {
        unexpected();
    }
    slot = current_;
}

void Arguments::require(const std::string& slot, const char* what) const {
    if (slot.empty()) {
        // A missing required argument gets the usage status and points to the command's --help.
        throw ArgumentError(ArgumentError::kUsage,
                            std::string("missing ") + what + " (aehost " + command_ + " --help)");
    }
}

void Arguments::unexpected() const {
    if (isOption()) {
        fail(std::string("no such option (aehost ") + command_ + " --help lists them)");
    }
    fail(std::string("one argument too many (aehost ") + command_ + " --help)");
}

void Arguments::fail(const std::string& why) const {
    throw ArgumentError(ArgumentError::kUsage, given_ + ": " + why);
}

void CheckControlValue(const host::Param& param, double value, const std::string& given) {
    // RefusedValue gives the reason when the parameter's definition refuses the value, and nothing
    // otherwise.
    if (const auto why = host::RefusedValue(param.def, value)) {
        throw ArgumentError(ArgumentError::kUsage, given + ": value " + host::NumberText(value) +
                                                       ' ' + *why + " of \"" + param.def.name +
                                                       '"');
    }
}
