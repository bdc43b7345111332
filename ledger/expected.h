#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace veltrano {

// Why something could not be done: a plain sentence for the user, without a
// closing full stop, and the 1-based line of the file it concerns (0 when it
// concerns no line). The one error type of every library and window.
struct Fault {
    int line = 0;
    std::string text;

    bool operator==(const Fault&) const = default;
};

// Makes a Fault that concerns no line.
inline Fault faultOf(std::string text) { return Fault{0, std::move(text)}; }

// A value, or the Fault that kept it from being made. std::expected comes
// with C++23; this is the small part of it that Veltrano uses.
template <typename T = void>
class [[nodiscard]] Expected final {
    static_assert(!std::is_same_v<T, Fault>, "an Expected holds a value or a Fault, not a Fault as its value");

public:
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Expected(Fault fault) : m_state(std::in_place_index<1>, std::move(fault)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() &
    {
        assert(has_value());
        return std::get<0>(m_state);
    }
    const T& value() const&
    {
        assert(has_value());
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        assert(has_value());
        return std::get<0>(std::move(m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Fault& error() const
    {
        assert(!has_value());
        return std::get<1>(m_state);
    }

private:
    std::variant<T, Fault> m_state;
};

// Success with nothing to give, or the Fault: `return {};` succeeds.
template <>
class [[nodiscard]] Expected<void> final {
public:
    Expected() = default;
    Expected(Fault fault) : m_fault(std::move(fault)) {}

    bool has_value() const { return !m_fault; }
    explicit operator bool() const { return has_value(); }

    const Fault& error() const
    {
        assert(m_fault);
        return *m_fault;
    }

private:
    std::optional<Fault> m_fault;
};

}  // namespace veltrano
