#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace desktop {

// What one run holds, kept in typed slots: each layer keeps its run state in a struct of its own
// and finds it here by that type, so the owner of the run (core::Context) need not know the
// types of the layers above it. A slot is made, value-initialised, on first use; slots go in the
// reverse order of their making.
class RunState
{
public:
    RunState() = default;
    RunState(const RunState &) = delete;
    RunState &operator=(const RunState &) = delete;
    ~RunState() { clear(); }

    template <typename T> T &slot()
    {
        const std::type_index key(typeid(T));
        for (const Entry &e : m_slots)
            if (e.key == key)
                return static_cast<Typed<T> &>(*e.holder).value;
        // Made before it is listed: a slot whose constructor uses another slot is safe.
        auto holder = std::make_unique<Typed<T>>();
        T &value = holder->value;
        m_slots.push_back({key, std::move(holder)});
        return value;
    }

    // Empties every slot, the last made first.
    void clear();

private:
    struct Holder {
        virtual ~Holder() = default;
    };
    template <typename T> struct Typed final : Holder {
        T value{};
    };
    struct Entry {
        std::type_index key;
        std::unique_ptr<Holder> holder;
    };
    std::vector<Entry> m_slots;
};

// The current run's state: the one the run's owner gives (setRunStateSource); in a program that
// uses the platform layers alone, one of this layer's own.
RunState &runState();

using RunStateSource = RunState &(*)();
void setRunStateSource(RunStateSource source);

} // namespace desktop
