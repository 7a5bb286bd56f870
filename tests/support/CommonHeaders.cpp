// The target that builds the tests' precompiled header must compile a source of its own; this
// one is empty.
