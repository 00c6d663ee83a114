// A control array: a row of like controls under one name, indexed from 0
// by the same signed Index the handlers receive, and checked.
#pragma once

#include <array>
#include <cstddef>

template <typename Control, int Count> class ControlArray
{
public:
    static constexpr int size() { return Count; }

    Control *&operator[](int Index) { return items.at(static_cast<std::size_t>(Index)); }
    Control *operator[](int Index) const { return items.at(static_cast<std::size_t>(Index)); }

    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    std::array<Control *, static_cast<std::size_t>(Count)> items{};
};
