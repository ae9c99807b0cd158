#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace spfirmwarevpd {

template <typename Signature>
class CallableRef;

// A callable borrowed for the length of one call: unlike std::function it
// neither copies the callable nor allocates for its captures, which a walk
// that runs once per collection should not pay for. It must not outlive the
// callable it refers to.
template <typename Result, typename... Args>
class CallableRef<Result(Args...)> {
public:
    template <typename Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, CallableRef> &&
             std::is_invocable_r_v<Result, Callable&, Args...>)
        CallableRef(Callable&& callable)  // NOLINT(google-explicit-constructor): stands in for a lambda argument
        : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* callable, Args... args) -> Result {
              return std::invoke(*static_cast<std::remove_reference_t<Callable>*>(callable),
                                 std::forward<Args>(args)...);
          }) {}

    Result operator()(Args... args) const { return call_(callable_, std::forward<Args>(args)...); }

private:
    void* callable_;
    Result (*call_)(void*, Args...);
};

}  // namespace spfirmwarevpd
