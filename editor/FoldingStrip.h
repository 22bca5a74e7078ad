#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <utility>
#include <vector>

/** A strip of controls on a plate of its own, under the window's front plate, that an item of the Options
    menu shows and hides; the session keeps whether it shows. The window stacks the strips that show, in
    order, between the front plate and the scope, and grows by their height.

    A strip lays its controls out in units of its plate, which it draws from a picture of the plate's size
    scaled to the strip's bounds, so the strip scales with the window as the front plate does.
*/
class FoldingStrip : public juce::Component
{
public:
    /** `plate` is the picture of the whole plate, one pixel a unit. */
    FoldingStrip (juce::String menuText, std::atomic<bool>& shown, int baseHeight, juce::Image plate);
    ~FoldingStrip() override;

    /** The Options menu's item that shows and hides it ("Show ..."). */
    const juce::String menuText;

    /** Whether it shows; a flag of the session. */
    std::atomic<bool>& shown;

    /** Its height in the window's panel units. */
    const int baseHeight;

    /** The window's scale; the strip lays its controls out again. */
    void setScale (float newScale);
    float getScale() const { return scale; }

    /** Its sliders (knobs, faders, sliding switches), each with how far from it, in panel units, its value
        bubble opens. */
    virtual std::vector<std::pair<juce::Slider*, float>> getSliders() const = 0;

    void paint (juce::Graphics& g) override;

protected:
    /** Places a control by its centre, in plate units, as the window places its own. */
    void placeByCentre (juce::Component* control, float cx, float cy, float w, float h) const;

    /** Places a multi-position switch by its centre, in plate units, and makes a drag as long as its
        thumb's travel take it from one end to the other, so the thumb follows the pointer at every scale. */
    void placeSwitchByCentre (juce::Slider* multiPositionSwitch, float cx, float cy, float w, float h) const;

private:
    juce::Image plate;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FoldingStrip)
};
