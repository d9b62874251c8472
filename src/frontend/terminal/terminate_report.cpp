// The programs' report of std::terminate, linked in place of libstdc++'s verbose handler where
// the run time is linked statically: that handler names the exception's type through the C++
// demangler, some 40 KB of the program mapped at every start for a report that should never be
// seen. This one says the same less the type's name, then aborts (the terminal front end's
// SIGABRT handler gives the terminal back).
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

// NOLINTNEXTLINE(readability-identifier-naming): the run time's own name, replaced here.
void __verbose_terminate_handler() {
  static bool terminating = false;
  if (terminating) {
    std::fputs("terminate called recursively\n", stderr);
    std::abort();
  }
  terminating = true;
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "terminate called after throwing an exception\n  what():  %s\n",
                   e.what());
    } catch (...) {
      std::fputs("terminate called after throwing an exception\n", stderr);
    }
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}

}  // namespace __gnu_cxx
