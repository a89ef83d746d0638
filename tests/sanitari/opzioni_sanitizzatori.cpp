// The sanitizers' options of the sanitized test executables and of the
// tools they run, built in so that a run by hand reports as ctest's does;
// ASAN_OPTIONS and UBSAN_OPTIONS in the environment still win. Leaks count
// as findings; a use of a stack frame after its return and a read of a
// string past its end are checked too. An allocation the process cannot
// have answers null, as malloc does without the sanitizer: the tests of a
// machine short of memory (an address-space limit in a child) check that
// the code takes that answer, which an abort would hide.
extern "C" const char *__asan_default_options() {
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1:allocator_may_return_null=1";
}

// Every undefined-behaviour report stops the process with its stack.
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
