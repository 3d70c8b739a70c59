/*
 * Raises the process's soft descriptor limit as far as the hard limit allows, then checks the
 * result against what the program needs.
 */
#include "OpenFileLimit.h"

#include <sys/resource.h>


namespace user {

std::string raiseOpenFileLimit(long needed) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};  // nothing known: let the libraries try
  if (limit.rlim_cur != limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    // A failed raise keeps the old limit, and that is what gets checked.
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= static_cast<rlim_t>(needed)) return {};
  return "the open-file limit is " + std::to_string(limit.rlim_cur) + " (hard limit " +
         (limit.rlim_max == RLIM_INFINITY ? std::string("unlimited") : std::to_string(limit.rlim_max)) +
         "); at least " + std::to_string(needed) + " are needed (raise it with ulimit -n)";
}

}  // namespace user
