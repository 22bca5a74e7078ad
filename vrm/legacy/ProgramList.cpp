/*
 * Groups programs by category name with a linear search, so categories keep the order they first
 * appear in and a repeated name adds to its existing category. find checks both indices before
 * indexing.
 */
#include "vrm/legacy/ProgramList.h"

#include <algorithm>

namespace vrm::Legacy
{
void ProgramList::add (const juce::String& category, const juce::String& name, const juce::String& document)
{
    auto existing = std::find_if (categories.begin(), categories.end(),
                                  [&category] (const Category& c) { return c.name == category; });

    // A new category goes at the end, which keeps the category indices the menu IDs are built
    // from.
    if (existing == categories.end())
        existing = categories.insert (categories.end(), Category{ category, {} });

    existing->programs.push_back ({ name, document });
}

const ProgramList::Program* ProgramList::find (int category, int index) const
{
    if (! juce::isPositiveAndBelow (category, (int) categories.size()))
        return nullptr;

    const auto& programs = categories[(size_t) category].programs;
    // Out-of-range indices give null; with three categories, (5, 0) and (0, -1) both do.
    return juce::isPositiveAndBelow (index, (int) programs.size()) ? &programs[(size_t) index] : nullptr;
}
} // namespace vrm::Legacy
