#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vrm::UIKit
{
/** A slider's value as a linear proportion of its range, 0 at the start and 1 at the end, ignoring any
    skew: image widgets move their pointers and thumbs linearly with the raw value. */
float linearProportion (const juce::Slider& slider);

/** The same for any value of the slider's range. */
float linearProportion (const juce::Slider& slider, double value);

/** How a knob's ring of marks is drawn. The bipolar styles fill between zero and the value, on the side of
    zero the value is on; the soft styles light one mark at the pointer, fading over one mark's spacing. */
enum class MarkStyle
{
    none = 0,             // no ring
    unlit = 1,            // every mark unlit (a disabled knob draws its ring this way)
    fillFromStart = 2,    // lit from the start up to the pointer
    fillToEnd = 3,        // lit from the pointer to the end
    softPointer = 4,      // one soft orange mark at the pointer
    bipolarGreenRed = 5,  // green above zero, red below
    bipolarOrange = 6,    // orange on both sides
    bipolarRedGreen = 7,  // red above zero, green below
    softRedBelowZero = 8, // one soft mark, red while the value is below zero, green otherwise
    softRedAboveZero = 9, // one soft mark, red while the value is zero or above, green otherwise
};

/** Where a knob's square artwork puts things, in pixels of the artwork: its size, the turning centre (on
    both axes), the radius of the clickable body, the circle the marks sit on, and the size of the marks
    relative to the artwork. A knob scales all of it by its width over the artwork's size. */
struct KnobGeometry
{
    float artSize, centre, hitRadius, markRadius, markScale;
};

/** The base of the image-based rotary knobs: a slider dragged vertically, without a text box, that
    reacts to clicks inside a circle only and can draw a ring of lit and unlit marks round its face.

    The value moves the pointer linearly between markStartAngle and markEndAngle (degrees clockwise from
    12 o'clock) whatever the range's skew, unless pointerFollowsSkew is set; the same arc carries the mark
    ring. After changing the arc or numMarks, call updateMarks().
*/
class KnobSlider : public juce::Slider
{
public:
    explicit KnobSlider (KnobGeometry geometry);
    ~KnobSlider() override;

    /** Called at the start of every mouse press and release that reaches the knob. */
    std::function<void()> onMouseDown, onMouseUp;

    /** When set, the mark whose value rounds to 0 is always lit. */
    bool lightZeroMark = false;

    /** The arc of pointer and marks, in degrees clockwise from 12 o'clock; the defaults are the framework's
        rotary arc of 288 degrees. */
    double markStartAngle = 216.0, markEndAngle = 504.0;

    /** How the mark ring is drawn. */
    MarkStyle markStyle = MarkStyle::none;

    /** Number of marks in the ring. */
    int numMarks = 2;

    /** When set, pointer and ring follow the knob's travel, skew included, as the drag does: a frequency
        knob whose range is skewed to put 1 kHz halfway points straight up at 1 kHz. */
    bool pointerFollowsSkew = false;

    /** Decodes the mark pictures, derives the green and red lit marks and places the marks. */
    void loadMarkImages();

    /** Rebuilds the mark positions from the arc and numMarks. */
    void updateMarks();

    /** Draws the mark ring round the current origin, which the caller has moved to the knob centre. */
    void drawMarks (juce::Graphics& g, float markScale, float radius);

    /** The value as a proportion of the range: linear, ignoring any skew, unless pointerFollowsSkew. */
    float getValueProportion() const;

    /** The pointer angle for the current value, in degrees clockwise from 12 o'clock. */
    double getPointerAngle() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;

    /** Places the clickable circle for the knob's size; knobs with children of their own place them too. */
    void resized() override;

    /** Where this knob's artwork puts its centre, body and marks. */
    const KnobGeometry geometry;

    /** The mark pictures; each knob owns its copies, so one knob's marks can be re-tinted alone. */
    juce::Image markOnImage, markOffImage, markGreenImage, markRedImage;

    /** Unit vectors from the centre to each mark, built by updateMarks(). */
    std::vector<juce::Point<double>> markPositions;

protected:
    /** Shared set-up of the knob kinds: vertical drag, no text box, up-down cursor, marks. */
    void initialiseKnob();

    /** Screen pixels per artwork pixel at the knob's current width. */
    float getArtScale() const { return (float) getWidth() / geometry.artSize; }

    /** Scales artwork to the knob and turns it to the pointer angle about the turning centre. */
    juce::AffineTransform getPointerTransform() const;

    /** Draws the ring of marks round the turning centre, unless the style is none. Moves the origin. */
    void drawMarkRing (juce::Graphics& g);

    int centreX = 0, centreY = 0;
    float hitRadius = 0.0f;

    static constexpr double degreesToRadians = juce::MathConstants<double>::pi / 180.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};

//==============================================================================
/** The small knob: a 361-pixel face with a glowing pointer that turns with the value. */
class SmallKnob : public KnobSlider
{
public:
    explicit SmallKnob (bool lightFace);

    void paint (juce::Graphics& g) override;

private:
    juce::Image pointerImage, faceDarkImage, faceLightImage;
    bool lightFace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnob)
};

//==============================================================================
/** The big knob: an 800-pixel face and a pointer that is a rotated child component of its own. */
class BigKnob : public KnobSlider
{
public:
    explicit BigKnob (bool lightFace);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The pointer of the big knob, turned by a component transform; it lets clicks through. */
    class Marker final : public juce::Component
    {
    public:
        Marker();
        void paint (juce::Graphics& g) override;

    private:
        juce::Image image;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Marker)
    };

    Marker marker;

private:
    void rotateMarker();

    juce::Image faceDarkImage, faceLightImage;
    bool lightFace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BigKnob)
};

//==============================================================================
/** The metal knob: a fixed 370-pixel base with a spun metal cap and indicator line that turn. */
class MetalKnob : public KnobSlider
{
public:
    MetalKnob();

    void paint (juce::Graphics& g) override;

    bool showIndicator = true;

    /** The indicator picture's line, in the art's pixels: from this far from the centre to that far, and
        this wide. It is never drawn thinner than smallestIndicatorPixels on screen. */
    static constexpr float indicatorFrom = 42.0f, indicatorTo = 96.0f, indicatorWidth = 6.4f;
    static constexpr float smallestIndicatorPixels = 1.5f;

    /** The indicator line; the editor may re-tint it at construction. */
    juce::Image indicatorImage;

private:
    juce::Image capImage, faceImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetalKnob)
};
} // namespace vrm::UIKit
