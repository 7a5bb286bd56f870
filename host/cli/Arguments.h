// Reading a command's arguments, and the one line that a wrong one gets: it names the argument,
// what was given and what is valid. main() prints it as "aehost <command>: <line>".
#pragma once

#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {
struct Param;
}

// A wrong argument (exit status 2, as for a usage error) or a file the command cannot use
// (status 1: missing, not loadable, a plug-in of the wrong kind).
class ArgumentError : public std::runtime_error {
public:
    static constexpr int kUsage = 2;
    static constexpr int kFile = 1;
    ArgumentError(int status, const std::string& line)
        : std::runtime_error(line), status_(status) {}
    [[nodiscard]] int status() const { return status_; }

private:
    int status_;
};

// Throws the ArgumentError of a file the command cannot use.
[[noreturn]] void FileError(const std::string& line);

// Prints the command's usage on std::cerr; returns the usage status.
int PrintUsage(const char* usage);

// A command's arguments, read left to right: next() takes an option or a positional word, and
// the readers after it take that option's values. An error names the option with the words read
// for it so far ("--move 2 abc: <x> must be a number").
class Arguments {
public:
    Arguments(const char* command, const std::vector<std::string>& args)
        : command_(command), args_(args) {}

    // No arguments at all, or --help among them: the command prints its usage instead.
    [[nodiscard]] bool wantsUsage() const;
    [[nodiscard]] bool done() const { return next_ >= args_.size(); }
    // The next argument; what the following readers and errors belong to.
    const std::string& next();
    [[nodiscard]] bool isOption() const { return current_.starts_with("--"); }

    // The next word as the current option's value `name` (e.g. "<file.png>").
    const std::string& text(const char* name);
    // A finite number, and a whole one, within the range when one is given.
    double number(const char* name, double min = std::numeric_limits<double>::lowest(),
                  double max = std::numeric_limits<double>::max());
    long whole(const char* name, long min = std::numeric_limits<long>::lowest(),
               long max = std::numeric_limits<long>::max());
    // The index of the word among `words`.
    int choice(const char* name, std::initializer_list<const char*> words);

    // The current option and the words read for it: "--segment 1 9".
    [[nodiscard]] const std::string& given() const { return given_; }

    // The current argument as the positional word `slot`: unexpected() when it is an option or
    // the slot is taken.
    void positional(std::string& slot) const;
    // A required argument `what` is missing when its slot is empty.
    void require(const std::string& slot, const char* what) const;
    // The current argument is no option of the command, or a positional word too many.
    [[noreturn]] void unexpected() const;

private:
    // "<given>: <why>".
    [[noreturn]] void fail(const std::string& why) const;

    const char* command_;
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    std::string current_;
    std::string given_;
};

// The value a control takes as the host's own control takes it: within the valid range the
// effect gave the parameter (a slider's, a float slider's; a popup's items). An ArgumentError
// (usage) naming `given` otherwise, worded as the host refuses a script's value.
void CheckControlValue(const host::Param& param, double value, const std::string& given);
