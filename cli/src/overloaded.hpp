#pragma once

namespace velmora {

// One visitor out of several lambdas, for `std::visit`.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without deduction from aggregate initialisation.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace velmora
