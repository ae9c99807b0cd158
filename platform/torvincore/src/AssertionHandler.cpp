// With BOOST_ENABLE_ASSERT_HANDLER, a failed Boost assertion (such as the
// null check of a shared_ptr dereference) lands here: it is logged and turned
// into the host's exception, so the caller reports an error instead of the
// process dying.
#include <boost/assert.hpp>

#include "torvin/Export.h"
#include "torvin/ILogger.h"
#include "torvin/TRootObject.h"
#include "torvin/TTorvinException.h"

namespace boost {

TORVINCORE_API void assertion_failed(char const* expr, char const* function, char const* file, long line) {
    (void)function;
    (void)file;
    (void)line;
    NVeltroTorvin20::TRootObject::GetCoreLogger()->Write(0, expr == nullptr ? "" : expr);
    throw NVeltroTorvin20::TTorvinException(NVeltroTorvin20::eTorvinFailure,
                                            std::string("assertion failed: ") + (expr ? expr : ""));
}

TORVINCORE_API void assertion_failed_msg(char const* expr, char const* msg, char const* function, char const* file,
                                         long line) {
    (void)msg;
    assertion_failed(expr, function, file, line);
}

}  // namespace boost
