#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vrm::Legacy
{
/** Programs as a menu offers them: categories in the order they first appear, and in each category its
    programs in their order. Each program is a parameter document under a name. */
class ProgramList final
{
public:
    struct Program
    {
        juce::String name, document;
    };

    struct Category
    {
        juce::String name;
        std::vector<Program> programs;
    };

    ProgramList() = default;

    /** From any range of programs with `category`, `name` and `xml` members, such as a product's table of
        factory programs. */
    template <typename Programs>
    explicit ProgramList (const Programs& programs)
    {
        for (const auto& program : programs)
            add (program.category, program.name, program.xml);
    }

    /** Appends a program to its category, which is added after the others when it is new. */
    void add (const juce::String& category, const juce::String& name, const juce::String& document);

    const std::vector<Category>& getCategories() const { return categories; }

    /** The program at (category, index), both counted from 0, or null when either is outside its list. */
    const Program* find (int category, int index) const;

private:
    std::vector<Category> categories;
};
} // namespace vrm::Legacy
