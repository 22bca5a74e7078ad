/*
 * Draws image-based rotary knobs on a slider that is dragged vertically. KnobSlider holds the
 * shared logic. resized() scales the artwork geometry to the current width for hit testing,
 * getPointerAngle() maps the value onto the arc between markStartAngle and markEndAngle, and
 * drawMarks() lights a ring of marks at the unit vectors that updateMarks() builds. Each knob kind
 * loads its pictures and calls initialiseKnob() from its constructor, so the mark pictures exist
 * before any paint; its paint() then draws the face, the turning parts and finally the ring.
 * BigKnob turns a child component instead of painting its pointer, and re-rotates it on every
 * value change and every resize.
 */
#include "Knobs.h"

#include "Images.h"

#include <UIKitImages.h>

namespace vrm::UIKit
{
namespace
{
    // Stretches the whole picture over the given box; an invalid image draws nothing.
    void drawWholeImage (juce::Graphics& g, const juce::Image& image, int width, int height)
    {
        if (image.isValid())
            g.drawImage (image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
    }

    // Same guard, for pictures placed by a transform such as the pointer's turn.
    void drawImageWith (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& t)
    {
        if (image.isValid())
            g.drawImageTransformed (image, t);
    }
} // namespace

KnobSlider::KnobSlider (KnobGeometry knobGeometry)
    : geometry (knobGeometry)
{
}

KnobSlider::~KnobSlider() = default;

// Every knob kind shown calls this from its constructor; loadMarkImages() also builds the mark
// positions, so without this call the ring stays empty.
void KnobSlider::initialiseKnob()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    loadMarkImages();
}

void KnobSlider::loadMarkImages()
{
    // Green and red start as the same lit picture as markOnImage and are re-tinted from it below.
    markOnImage = loadImage (Images::markOn, Images::markOnSize);
    markGreenImage = loadImage (Images::markOn, Images::markOnSize);
    markRedImage = loadImage (Images::markOn, Images::markOnSize);
    markOffImage = loadImage (Images::markOff, Images::markOffSize);

    // The orange lit mark turned round the colour wheel: +80 degrees gives green, -25 red.
    adjustImageHSL (markGreenImage, 80.0f, 100.0f, 0.0f);
    adjustImageHSL (markRedImage, -25.0f, 100.0f, 0.0f);
    // Builds the positions, so the ring matches the numMarks and arc current at load time.
    updateMarks();
}

void KnobSlider::updateMarks()
{
    // Cleared first, so numMarks below 1 leaves no positions and drawMarks() draws nothing.
    markPositions.clear();

    if (numMarks < 1)
        return;

    for (int i = 0; i < numMarks; ++i)
    {
        // The marks span the arc end to end. With the default 216 to 504 degrees and 2 marks the
        // step is 288, putting the marks at 216 and 504; a single mark sits at the start angle.
        const auto step = numMarks > 1 ? (markEndAngle - markStartAngle) / (numMarks - 1) : 0.0;
        const auto theta = (markStartAngle + i * step) * degreesToRadians;
        // Clockwise from 12 o'clock with y growing downwards: 0 degrees gives (0, -1), straight
        // up, and 216 degrees gives about (-0.59, 0.81), lower left.
        markPositions.push_back ({ std::sin (theta), -std::cos (theta) });
    }
}

float linearProportion (const juce::Slider& slider, double value)
{
    const auto start = slider.getMinimum();
    // A maximum below the minimum counts as an empty span, which returns 0 rather than dividing by
    // zero. The result is not clamped: on a range of 0 to 10, a value of 2.5 gives 0.25 and 12
    // gives 1.2.
    const auto span = std::max (slider.getMaximum(), start) - start;
    return span > 0.0 ? (float) ((value - start) / span) : 0.0f;
}

float linearProportion (const juce::Slider& slider)
{
    return linearProportion (slider, slider.getValue());
}

float KnobSlider::getValueProportion() const
{
    // Only this skewed path is clamped to 0..1; the linear path below is not.
    if (pointerFollowsSkew)
        return (float) juce::jlimit (0.0, 1.0, getNormalisableRange().convertTo0to1 (getValue()));

    return linearProportion (*this);
}

double KnobSlider::getPointerAngle() const
{
    // With the default arc, a proportion of 0.5 gives 216 + 144 = 360 degrees, straight up, while
    // 0 and 1 give the ends at 216 and 504.
    return markStartAngle + getValueProportion() * (markEndAngle - markStartAngle);
}

void KnobSlider::drawMarks (juce::Graphics& g, float markScale, float radius)
{
    // Restores the opacity that the soft styles change on every way out of this method; the origin
    // moved by drawMarkRing() is set outside this scope and stays moved.
    const juce::Graphics::ScopedSaveState restoreOpacity (g);

    const auto n = numMarks;

    if (n < 1)
        return;

    const auto value = getValue();
    const auto start = getMinimum();
    // Each mark's value and angle advance by a numMarks-th of the range and of the arc.
    const auto valueStep = (std::max (getMaximum(), start) - start) / n;
    const auto angleStep = (markEndAngle - markStartAngle) / n;
    // Pointer and mark angles are compared as whole degrees, so a pointer at 359.6 counts as level
    // with a mark at 360.2.
    const auto angleNow = juce::roundToInt (getPointerAngle());
    // A disabled knob uses unlit, which matches none of the branches below. Every mark then keeps
    // the unlit picture unless lightZeroMark lights the zero mark.
    const auto style = isEnabled() ? markStyle : MarkStyle::unlit;
    // Half the mark picture's height, used on both axes to centre the scaled picture on its point.
    const auto half = markOffImage.getHeight() / 2;

    for (size_t i = 0; i < markPositions.size(); ++i)
    {
        const auto vi = start + (double) i * valueStep;
        const auto ai = markStartAngle + (double) i * angleStep;
        const auto aiRounded = juce::roundToInt (ai);

        // The unit vector times the ring radius is the mark's centre relative to the knob centre;
        // subtracting the scaled half size puts the picture's top-left corner there.
        const auto x = (float) (markPositions[i].x * radius) - (float) half * markScale;
        const auto y = (float) (markPositions[i].y * radius) - (float) half * markScale;
        const auto placement = juce::AffineTransform::scale (markScale).translated (x, y);

        const juce::Image* lit = &markOffImage;
        auto weight = 1.0f;
        const auto soft = style == MarkStyle::softPointer || style == MarkStyle::softRedBelowZero ||
                          style == MarkStyle::softRedAboveZero;

        // A single mark that fades out over one mark spacing either side of the pointer.
        auto softWeight = [&]
        {
            // With angleStep 28.8, a mark 14.4 degrees from the rounded pointer gets weight 0.5,
            // and one 28.8 degrees or more away gets 0.
            const auto distance = std::abs ((double) angleNow - ai);
            return distance <= std::abs (angleStep) && std::abs (angleStep) > 0.0
                       ? juce::jlimit (0.0f, 1.0f, (float) (1.0 - distance / std::abs (angleStep)))
                       : 0.0f;
        };

        // Checked before any style, so it overrides them all, disabled included. Rounding the
        // mark's value means that on a range of -1 to 1, marks at -0.4 and 0.4 both count as zero.
        if (lightZeroMark && juce::roundToInt (vi) == 0)
        {
            lit = &markOnImage;
            weight = 1.0f;
        }
        else if (style == MarkStyle::fillFromStart)
        {
            // Lit once the pointer has reached or passed the mark's angle.
            lit = angleNow >= aiRounded ? &markOnImage : &markOffImage;
        }
        else if (style == MarkStyle::fillToEnd)
        {
            // Lit from the pointer's angle to the end of the arc.
            lit = aiRounded >= angleNow ? &markOnImage : &markOffImage;
        }
        else if (style == MarkStyle::softPointer)
        {
            lit = &markOnImage;
            weight = softWeight();
        }
        else if (style == MarkStyle::bipolarGreenRed || style == MarkStyle::bipolarOrange ||
                 style == MarkStyle::bipolarRedGreen)
        {
            // Green-red lights green above zero and red below, red-green the reverse, and orange
            // uses the lit picture on both sides.
            const auto* positive = style == MarkStyle::bipolarGreenRed
                                       ? &markGreenImage
                                       : (style == MarkStyle::bipolarOrange ? &markOnImage : &markRedImage);
            const auto* negative = style == MarkStyle::bipolarGreenRed
                                       ? &markRedImage
                                       : (style == MarkStyle::bipolarOrange ? &markOnImage : &markGreenImage);

            // A fill between zero and the value, on the side of zero the value is on; values within a
            // millionth above zero light nothing.
            if (value < 0.0)
                lit = (angleNow > aiRounded || vi > 0.0) ? &markOffImage : negative;
            else if (value > 1.0e-6)
            {
                // Above zero, marks more than one value step below zero that the pointer has
                // passed stay unlit. Marks at or above zero that are below the value light, and
                // marks above the value stay unlit. Everything else lights in the positive colour,
                // including the mark just below zero.
                if ((double) angleNow > ai && vi < -valueStep)
                    lit = &markOffImage;
                else if (vi >= 0.0 && value > vi)
                    lit = positive;
                else if (vi > 0.0 && vi > value)
                    lit = &markOffImage;
                else
                    lit = positive;
            }
        }
        else if (style == MarkStyle::softRedBelowZero || style == MarkStyle::softRedAboveZero)
        {
            // softRedBelowZero turns red for negative values and softRedAboveZero for zero and
            // above; the other side shows green.
            const auto redSide = style == MarkStyle::softRedBelowZero ? value < 0.0 : value >= 0.0;
            lit = redSide ? &markRedImage : &markGreenImage;
            weight = softWeight();
        }

        // Soft marks cross-fade: the unlit picture is drawn at full strength, then the lit one on
        // top at the weight, so a mark at weight 0 looks simply unlit.
        if (soft)
        {
            g.setOpacity (1.0f);
            drawImageWith (g, markOffImage, placement);
            g.setOpacity (weight);
            drawImageWith (g, *lit, placement);
        }
        else
        {
            drawImageWith (g, *lit, placement);
        }
    }
}

void KnobSlider::mouseDown (const juce::MouseEvent& e)
{
    // The callback runs before the slider itself handles the press.
    if (onMouseDown)
        onMouseDown();

    juce::Slider::mouseDown (e);
}

void KnobSlider::mouseUp (const juce::MouseEvent& e)
{
    if (onMouseUp)
        onMouseUp();

    juce::Slider::mouseUp (e);
}

bool KnobSlider::hitTest (int x, int y)
{
    const auto dx = x - centreX, dy = y - centreY;
    // Only presses strictly inside the scaled body circle count, so a click in the corners of the
    // square component does not reach the slider.
    return std::sqrt ((double) (dx * dx + dy * dy)) < (double) hitRadius;
}

void KnobSlider::enablementChanged()
{
    // Disabled, the knob dims its pointer and unlights its marks; either way it must be drawn again.
    setMouseCursor (isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void KnobSlider::resized()
{
    const auto s = getArtScale();
    // Both axes use the width, so the knob is taken as square. For a 72-pixel small knob, s = 72 /
    // 361 ≈ 0.1994, giving a centre of 36 and a hit radius truncated from 24.9 to 24.
    centreX = centreY = (int) (geometry.centre * s);
    hitRadius = (float) (int) (geometry.hitRadius * s);
}

juce::AffineTransform KnobSlider::getPointerTransform() const
{
    const auto s = getArtScale();
    // Scales first, then rotates about the scaled centre, so artwork drawn at its own origin lands
    // on the knob turned to the pointer angle.
    return juce::AffineTransform::scale (s).rotated ((float) (getPointerAngle() * degreesToRadians),
                                                     geometry.centre * s, geometry.centre * s);
}

void KnobSlider::drawMarkRing (juce::Graphics& g)
{
    if (markStyle == MarkStyle::none)
        return;

    const auto s = getArtScale();
    // Moves the origin to the scaled centre, truncated to whole pixels, as drawMarks() requires.
    // The move outlives this call, so each paint() draws the ring last.
    g.setOrigin ((int) (geometry.centre * s), (int) (geometry.centre * s));
    drawMarks (g, geometry.markScale * s, geometry.markRadius * s);
}

//==============================================================================
// The small knob's artwork is 361 pixels square with its centre at 180.5; the clickable body has a
// radius of 125 and the marks sit on a circle of radius 112.5.
SmallKnob::SmallKnob (bool light)
    : KnobSlider ({ 361.0f, 180.5f, 125.0f, 112.5f, 1.0f })
    , pointerImage (loadImage (Images::smallKnobPointer, Images::smallKnobPointerSize))
    , faceDarkImage (loadImage (Images::smallKnobFaceDark, Images::smallKnobFaceDarkSize))
    , faceLightImage (loadImage (Images::smallKnobFaceLight, Images::smallKnobFaceLightSize))
    , lightFace (light)
{
    // The face and pointer pictures are already loaded above; this adds the drag style and the
    // mark pictures and positions.
    initialiseKnob();
}

void SmallKnob::paint (juce::Graphics& g)
{
    // The face fills the component, whose width also sets the art scale used for the pointer and
    // marks.
    drawWholeImage (g, lightFace ? faceLightImage : faceDarkImage, getWidth(), getHeight());

    g.setOpacity (isEnabled() ? 1.0f : 0.25f); // a disabled pointer shows at a quarter strength
    drawImageWith (g, pointerImage, getPointerTransform());
    // Reset so the marks drawn next are not dimmed along with a disabled pointer.
    g.setOpacity (1.0f);

    drawMarkRing (g);
}

//==============================================================================
// The big knob's face is 800 pixels square, centred at 400, with a clickable radius of 165 and marks on
// a circle of radius 180; its pointer artwork is 405 pixels square, centred on the face.
BigKnob::BigKnob (bool light)
    : KnobSlider ({ 800.0f, 400.0f, 165.0f, 180.0f, 1.0f })
    , faceDarkImage (loadImage (Images::bigKnobFaceDark, Images::bigKnobFaceDarkSize))
    , faceLightImage (loadImage (Images::bigKnobFaceLight, Images::bigKnobFaceLightSize))
    , lightFace (light)
{
    initialiseKnob();

    // Letting clicks through sends presses on the marker to the knob and its circular hitTest.
    marker.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (marker);
    // Turns the marker on each value change. Assigning onValueChange again later replaces this,
    // and the marker then stops following the value.
    onValueChange = [this] { rotateMarker(); };
}

void BigKnob::rotateMarker()
{
    const auto w = (float) getWidth();
    // The pivot is half the knob's width on both axes, which is the knob's centre for a square
    // knob, so the centred marker spins about it.
    marker.setTransform (
        juce::AffineTransform::rotation ((float) (getPointerAngle() * degreesToRadians), w / 2.0f, w / 2.0f));
}

void BigKnob::resized()
{
    KnobSlider::resized();

    // Scales the 405-pixel marker art to the knob and centres it: on a 200-pixel knob, s = 0.25
    // and e = 101, placed 49 pixels in on each axis.
    const auto e = (int) (405.0f * getArtScale());
    marker.setBounds ((int) ((float) (getWidth() - e) * 0.5f), (int) ((float) (getHeight() - e) * 0.5f), e, e);
    // Rotated again because the pivot depends on the new width.
    rotateMarker();
}

void BigKnob::paint (juce::Graphics& g)
{
    drawWholeImage (g, lightFace ? faceLightImage : faceDarkImage, getWidth(), getHeight());
    // No pointer here; the marker child is painted on top of this face and ring.
    drawMarkRing (g);
}

BigKnob::Marker::Marker()
    : image (loadImage (Images::bigKnobMarker, Images::bigKnobMarkerSize))
{
}

void BigKnob::Marker::paint (juce::Graphics& g)
{
    drawWholeImage (g, image, getWidth(), getHeight());
}

//==============================================================================
// The metal knob's artwork is 370 pixels square, centred at 185, with a clickable radius of 125; its
// marks sit on a circle of radius 145 at half size.
MetalKnob::MetalKnob()
    : KnobSlider ({ 370.0f, 185.0f, 125.0f, 145.0f, 0.5f })
    , indicatorImage (loadImage (Images::metalKnobIndicator, Images::metalKnobIndicatorSize))
    , capImage (loadImage (Images::metalKnobCap, Images::metalKnobCapSize))
    , faceImage (loadImage (Images::metalKnobFace, Images::metalKnobFaceSize))
{
    initialiseKnob();
}

void MetalKnob::paint (juce::Graphics& g)
{
    // Only the face stays still; the cap and the indicator share the pointer transform below.
    drawWholeImage (g, faceImage, getWidth(), getHeight());

    const auto turn = getPointerTransform();
    drawImageWith (g, capImage, turn);

    if (showIndicator)
    {
        // Kept in a variable because the thin-line fallback below dims with the same factor.
        const auto opacity = isEnabled() ? 1.0f : 0.25f;
        g.setOpacity (opacity);
        drawImageWith (g, indicatorImage, turn);
        g.setOpacity (1.0f);

        // The picture's line, 6.4 pixels of 370 wide, all but vanishes on a small knob: a line of the
        // picture's own colour, never thinner than one and a half pixels, keeps the pointer in sight.
        if (const auto s = getArtScale(); indicatorWidth * s < smallestIndicatorPixels && indicatorImage.isValid())
        {
            // Samples the picture's own colour halfway along the line, at (185, 116) in art
            // pixels, 69 pixels above the centre.
            const auto centre = geometry.centre;
            const auto ink =
                indicatorImage.getPixelAt ((int) centre, (int) (centre - (indicatorFrom + indicatorTo) * 0.5f));
            // The line runs straight up from the centre, 42 to 96 art pixels out, and the pointer
            // transform scales and turns it onto the screen. The fallback applies below about 87
            // pixels of knob width, where 6.4 times s falls under 1.5.
            juce::Line<float> line (centre, centre - indicatorFrom, centre, centre - indicatorTo);
            line.applyTransform (turn);
            // Dimmed to a quarter when disabled, like the picture.
            g.setColour (ink.withMultipliedAlpha (opacity));
            g.drawLine (line, smallestIndicatorPixels);
        }
    }

    // Drawn last because it moves the origin.
    drawMarkRing (g);
}
} // namespace vrm::UIKit
