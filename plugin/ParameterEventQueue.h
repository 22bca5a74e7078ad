#pragma once

#include <clap/events.h>

#include <array>
#include <cstddef>

/** The parameter changes a CLAP host sent for this block, each with its sample, kept until the block is
    rendered so that each one acts on its own sample (as a MIDI note does).

    Copies are kept, not the host's events: the wrapper hands them over before it renders the block, and a
    block it does not render (a suspended plug-in) leaves them for the next. A host sends them in time
    order. There is room for a generous number a block; one that does not fit is applied at once (at the
    start of the block), as a host without sample times would.
*/
class ParameterEventQueue final
{
public:
    static constexpr std::size_t capacity = 512;

    /** Keeps a copy of `event` for the block; false when there is no room left. */
    bool push (const clap_event_param_value& event) noexcept
    {
        if (count == capacity)
            return false;

        events[count++] = event;
        return true;
    }

    std::size_t size() const noexcept { return count; }
    const clap_event_param_value& operator[] (std::size_t index) const noexcept { return events[index]; }
    void clear() noexcept { count = 0; }

private:
    std::array<clap_event_param_value, capacity> events{};
    std::size_t count = 0;
};
