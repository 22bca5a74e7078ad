#include "Switches.h"

#include "Images.h"
#include "Knobs.h"

#include <UIKitImages.h>

namespace vrm::UIKit
{
namespace
{
    // The switch artwork is 95 units thick: end caps 39 long, a middle piece 76 long that is stretched,
    // and a 95-unit thumb whose disc, shadow included, needs 87 units of the track (7 of them shadow).
    // Every piece is 95 units across the track, so its pixels across the track say how many pixels a
    // unit it has.
    constexpr float artThickness = 95.0f, capLength = 39.0f, middleLength = 76.0f, thumbShadow = 7.0f;

    /** The thumb's disc is centred this far in from its picture's top and left edges. */
    constexpr float thumbDiscCentre = 43.0f;

    /** How the thumb artwork sits on a track of each orientation, in artwork units: how far in from the
        track's edge, how far a two-state switch's thumb is pulled back along the track (a sliding thumb
        always by 3), and how much of the track's length a sliding thumb leaves (a two-state switch always
        80). The upright pictures are drawn a little differently from the level ones, so the numbers
        differ. */
    struct ThumbPlacement
    {
        float across, togglePullBack, slideTravel;
    };

    constexpr ThumbPlacement horizontalThumb{ 2.0f, 3.0f, 80.0f };
    constexpr ThumbPlacement verticalThumb{ 4.0f, 2.0f, 76.0f };
    constexpr float toggleTravel = 80.0f, slidePullBack = 3.0f;

    /** The clickable part of a switch, as open intervals of fractions of its length and thickness. */
    struct HitArea
    {
        float alongLow, alongHigh, acrossLow, acrossHigh;
    };

    /** Draws a piece scaled by (scaleX, scaleY) screen pixels per artwork unit, its top left at (x, y);
        `thickness` is its size in pixels across the track, which is 95 units. */
    void drawImage (juce::Graphics& g, const juce::Image& image, int thickness, float scaleX, float scaleY, float x,
                    float y)
    {
        if (! image.isValid() || thickness <= 0)
            return;

        const auto unitsPerPixel = artThickness / (float) thickness;
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (
            image, juce::AffineTransform::scale (scaleX * unitsPerPixel, scaleY * unitsPerPixel).translated (x, y));
    }

    /** A switch's component seen along its track: the track's length, and m, screen pixels per artwork
        unit from its thickness. */
    struct TrackAxes
    {
        TrackAxes (Orientation o, const juce::Component& c)
            : orientation (o)
            , length ((float) (o == Orientation::horizontal ? c.getWidth() : c.getHeight()))
            , m ((float) (o == Orientation::horizontal ? c.getHeight() : c.getWidth()) / artThickness)
        {
        }

        /** Draws an image scaled by (alongScale, acrossScale) at a place along and across the track. */
        void draw (juce::Graphics& g, const juce::Image& image, float alongScale, float acrossScale, float along,
                   float across) const
        {
            if (orientation == Orientation::horizontal)
                drawImage (g, image, image.getHeight(), alongScale, acrossScale, along, across);
            else
                drawImage (g, image, image.getWidth(), acrossScale, alongScale, across, along);
        }

        /** Start cap, stretched middle and end cap. With wholePixels the middle and the end cap start on
            whole pixels, as the upright multi-position switch has them. */
        void drawTrack (juce::Graphics& g, const SwitchTrack& track, bool wholePixels) const
        {
            const auto cap = capLength * m - 0.5f;
            draw (g, track.start, m, m, 0.0f, 0.0f);

            if (wholePixels)
            {
                const auto middle = length - std::ceil (2.0f * cap) - thumbShadow * m;
                draw (g, track.middle, middle / middleLength, m, std::floor (cap), 0.0f);
                draw (g, track.end, m, m, std::floor (length - cap - thumbShadow * m) - 1.0f, 0.0f);
            }
            else
            {
                const auto middle = length - 2.0f * cap - thumbShadow * m;
                draw (g, track.middle, middle / middleLength, m, cap, 0.0f);
                draw (g, track.end, m, m, length - cap - thumbShadow * m - 0.25f, 0.0f);
            }
        }

        bool hits (int x, int y, const juce::Component& c, HitArea area) const
        {
            const auto fx = (float) x / (float) c.getWidth(), fy = (float) y / (float) c.getHeight();
            const auto along = orientation == Orientation::horizontal ? fx : fy;
            const auto across = orientation == Orientation::horizontal ? fy : fx;
            return area.alongLow < along && along < area.alongHigh && area.acrossLow < across &&
                   across < area.acrossHigh;
        }

        const ThumbPlacement& thumb() const
        {
            return orientation == Orientation::horizontal ? horizontalThumb : verticalThumb;
        }

        Orientation orientation;
        float length, m;
    };

    juce::Image load (const char* data, int size)
    {
        return loadImage (data, size);
    }
} // namespace

SwitchTrack SwitchTrack::load (Orientation orientation, bool light)
{
    using namespace Images;

    if (orientation == Orientation::horizontal)
        return light ? SwitchTrack{ loadImage (hSwitchLeftOn, hSwitchLeftOnSize),
                                    loadImage (hSwitchMiddleOn, hSwitchMiddleOnSize),
                                    loadImage (hSwitchRightOn, hSwitchRightOnSize) }
                     : SwitchTrack{ loadImage (hSwitchLeftOff, hSwitchLeftOffSize),
                                    loadImage (hSwitchMiddleOff, hSwitchMiddleOffSize),
                                    loadImage (hSwitchRightOff, hSwitchRightOffSize) };

    return light ? SwitchTrack{ loadImage (vSwitchTopOn, vSwitchTopOnSize),
                                loadImage (vSwitchMiddleOn, vSwitchMiddleOnSize),
                                loadImage (vSwitchBottomOn, vSwitchBottomOnSize) }
                 : SwitchTrack{ loadImage (vSwitchTopOff, vSwitchTopOffSize),
                                loadImage (vSwitchMiddleOff, vSwitchMiddleOffSize),
                                loadImage (vSwitchBottomOff, vSwitchBottomOffSize) };
}

//==============================================================================
TwoStateSwitch::TwoStateSwitch (Orientation o)
    : juce::Button ({})
    , orientation (o)
    , offTrack (SwitchTrack::load (o, false))
    , onTrack (SwitchTrack::load (o, true))
    , thumbImage (load (Images::switchThumb, Images::switchThumbSize))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void TwoStateSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        setToggleState (! getToggleState(), juce::sendNotificationSync);
}

bool TwoStateSwitch::hitTest (int x, int y)
{
    // The pill leaves a thin margin at its ends (a tenth when upright) and some room on either side.
    const auto area = orientation == Orientation::horizontal ? HitArea{ 0.0333f, 0.9666f, 0.1f, 0.9f }
                                                             : HitArea{ 0.1f, 0.9f, 0.15f, 0.85f };
    return TrackAxes (orientation, *this).hits (x, y, *this, area);
}

void TwoStateSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    const TrackAxes axes (orientation, *this);
    const auto m = axes.m;
    axes.drawTrack (g, on && lightWhenOn ? onTrack : offTrack, false);

    // On is the far end of a level switch and the top of an upright one.
    const auto atFarEnd = (orientation == Orientation::horizontal) == on;
    const auto along = atFarEnd ? axes.length - (toggleTravel * m + thumbShadow * m) : 0.0f;
    const auto& thumb = axes.thumb();
    axes.draw (g, thumbImage, m, m, along - thumb.togglePullBack * m, thumb.across * m);
}

//==============================================================================
MultiPositionSwitch::MultiPositionSwitch (Orientation o)
    : orientation (o)
    , track (SwitchTrack::load (o, false))
    , thumbImage (load (Images::switchThumb, Images::switchThumbSize))
{
    const auto horizontal = orientation == Orientation::horizontal;
    setSliderStyle (horizontal ? juce::Slider::RotaryHorizontalDrag : juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setMouseCursor (horizontal ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor);
}

void MultiPositionSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown();

    juce::Slider::mouseDown (e);
}

void MultiPositionSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (onMouseUp)
        onMouseUp();

    juce::Slider::mouseUp (e);
}

bool MultiPositionSwitch::hitTest (int x, int y)
{
    // Nearly the whole length, either way up, so that the thumb can be taken hold of at the end positions,
    // where it sits within a tenth of the track's length from the end.
    const auto area = orientation == Orientation::horizontal ? HitArea{ 0.0333f, 0.9666f, 0.1f, 0.9f }
                                                             : HitArea{ 0.0333f, 0.9666f, 0.15f, 0.85f };
    return TrackAxes (orientation, *this).hits (x, y, *this, area);
}

std::pair<float, float> MultiPositionSwitch::thumbOrigin (double value) const
{
    const TrackAxes axes (orientation, *this);
    const auto m = axes.m;
    const auto& thumb = axes.thumb();

    // The range start is at the left of a level switch and at the bottom of an upright one; the value is
    // placed linearly, whatever the range's skew.
    const auto p = linearProportion (*this, value);
    const auto travel = orientation == Orientation::horizontal ? p : 1.0f - p;
    const auto along = travel * (axes.length - (thumb.slideTravel * m + thumbShadow * m));
    return { along - slidePullBack * m, thumb.across * m };
}

juce::Point<float> MultiPositionSwitch::getThumbCentre (double value) const
{
    const auto [along, across] = thumbOrigin (value);
    const auto centre = thumbDiscCentre * TrackAxes (orientation, *this).m;

    if (orientation == Orientation::horizontal)
        return { along + centre, across + centre };

    return { across + centre, along + centre };
}

void MultiPositionSwitch::paint (juce::Graphics& g)
{
    const TrackAxes axes (orientation, *this);
    axes.drawTrack (g, track, orientation == Orientation::vertical);

    const auto [along, across] = thumbOrigin (getValue());
    axes.draw (g, thumbImage, axes.m, axes.m, along, across);
}
} // namespace vrm::UIKit
