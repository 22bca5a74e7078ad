#include "Switches.h"

#include "Images.h"
#include "Knobs.h"

#include <UIKitImages.h>

namespace vrm::UIKit
{
namespace
{
    // The switch artwork is 95 pixels thick: end caps 39 long, a middle piece 76 long that is stretched,
    // and a 95-pixel thumb whose disc spans 87 pixels of travel room including its shadow.
    constexpr float artThickness = 95.0f, capLength = 39.0f, middleLength = 76.0f;

    void drawImage (juce::Graphics& g, const juce::Image& image, float scaleX, float scaleY, float x, float y)
    {
        if (image.isValid())
            g.drawImageTransformed (image, juce::AffineTransform::scale (scaleX, scaleY).translated (x, y));
    }

    void drawImage (juce::Graphics& g, const juce::Image& image, float m, float x, float y)
    {
        drawImage (g, image, m, m, x, y);
    }

    /** Left cap, stretched middle and right cap of a horizontal track m pixels per artwork pixel. */
    void drawHorizontalTrack (juce::Graphics& g, const juce::Image& start, const juce::Image& middle,
                              const juce::Image& end, float width, float m)
    {
        const auto capW = capLength * m - 0.5f;
        const auto middleW = width - 2.0f * capW - 7.0f * m;
        drawImage (g, start, m, 0.0f, 0.0f);
        drawImage (g, middle, middleW / middleLength, m, capW, 0.0f);
        drawImage (g, end, m, width - capW - 7.0f * m - 0.25f, 0.0f);
    }

    bool inside (float v, float low, float high)
    {
        return low < v && v < high;
    }

    juce::Image load (const char* data, int size)
    {
        return loadImage (data, size);
    }
} // namespace

//==============================================================================
HorizontalSwitch::HorizontalSwitch()
    : juce::Button ({})
    , trackStartOffImage (load (Images::hSwitchLeftOff, Images::hSwitchLeftOffSize))
    , trackMiddleOffImage (load (Images::hSwitchMiddleOff, Images::hSwitchMiddleOffSize))
    , trackEndOffImage (load (Images::hSwitchRightOff, Images::hSwitchRightOffSize))
    , trackStartOnImage (load (Images::hSwitchLeftOn, Images::hSwitchLeftOnSize))
    , trackMiddleOnImage (load (Images::hSwitchMiddleOn, Images::hSwitchMiddleOnSize))
    , trackEndOnImage (load (Images::hSwitchRightOn, Images::hSwitchRightOnSize))
    , thumbImage (load (Images::switchThumb, Images::switchThumbSize))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void HorizontalSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        setToggleState (! getToggleState(), juce::sendNotificationSync);
}

bool HorizontalSwitch::hitTest (int x, int y)
{
    // The pill leaves a thin margin at the ends and a tenth of the height above and below.
    const auto fx = (float) x / (float) getWidth(), fy = (float) y / (float) getHeight();
    return inside (fx, 0.0333f, 0.9666f) && inside (fy, 0.1f, 0.9f);
}

void HorizontalSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    const auto useLight = on && lightWhenOn;
    const auto w = (float) getWidth();
    const auto m = (float) getHeight() / artThickness;

    drawHorizontalTrack (g, useLight ? trackStartOnImage : trackStartOffImage,
                         useLight ? trackMiddleOnImage : trackMiddleOffImage,
                         useLight ? trackEndOnImage : trackEndOffImage, w, m);

    const auto x = on ? w - (80.0f * m + 7.0f * m) : 0.0f;
    drawImage (g, thumbImage, m, x - 3.0f * m, 2.0f * m);
}

//==============================================================================
VerticalSwitch::VerticalSwitch()
    : juce::Button ({})
    , trackStartOffImage (load (Images::vSwitchTopOff, Images::vSwitchTopOffSize))
    , trackMiddleOffImage (load (Images::vSwitchMiddleOff, Images::vSwitchMiddleOffSize))
    , trackEndOffImage (load (Images::vSwitchBottomOff, Images::vSwitchBottomOffSize))
    , trackStartOnImage (load (Images::vSwitchTopOn, Images::vSwitchTopOnSize))
    , trackMiddleOnImage (load (Images::vSwitchMiddleOn, Images::vSwitchMiddleOnSize))
    , trackEndOnImage (load (Images::vSwitchBottomOn, Images::vSwitchBottomOnSize))
    , thumbImage (load (Images::switchThumb, Images::switchThumbSize))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VerticalSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        setToggleState (! getToggleState(), juce::sendNotificationSync);
}

bool VerticalSwitch::hitTest (int x, int y)
{
    const auto fx = (float) x / (float) getWidth(), fy = (float) y / (float) getHeight();
    return inside (fx, 0.15f, 0.85f) && inside (fy, 0.1f, 0.9f);
}

void VerticalSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    const auto useLight = on && lightWhenOn;
    const auto h = (float) getHeight();
    const auto m = (float) getWidth() / artThickness;
    const auto capH = capLength * m - 0.5f;

    drawImage (g, useLight ? trackStartOnImage : trackStartOffImage, m, 0.0f, 0.0f);
    drawImage (g, useLight ? trackMiddleOnImage : trackMiddleOffImage, m, (h - 2.0f * capH - 7.0f * m) / middleLength,
               0.0f, capH);
    drawImage (g, useLight ? trackEndOnImage : trackEndOffImage, m, 0.0f, h - capH - 7.0f * m - 0.25f);

    const auto y = on ? 0.0f : h - (80.0f * m + 7.0f * m);
    drawImage (g, thumbImage, m, 4.0f * m, y - 2.0f * m);
}

//==============================================================================
HorizontalMultiSwitch::HorizontalMultiSwitch()
    : trackStartImage (load (Images::hSwitchLeftOff, Images::hSwitchLeftOffSize))
    , trackMiddleImage (load (Images::hSwitchMiddleOff, Images::hSwitchMiddleOffSize))
    , trackEndImage (load (Images::hSwitchRightOff, Images::hSwitchRightOffSize))
    , thumbImage (load (Images::switchThumb, Images::switchThumbSize))
{
    setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void HorizontalMultiSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown();

    juce::Slider::mouseDown (e);
}

void HorizontalMultiSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (onMouseUp)
        onMouseUp();

    juce::Slider::mouseUp (e);
}

bool HorizontalMultiSwitch::hitTest (int x, int y)
{
    const auto fx = (float) x / (float) getWidth(), fy = (float) y / (float) getHeight();
    return inside (fx, 0.1f, 0.9f) && inside (fy, 0.1f, 0.9f);
}

void HorizontalMultiSwitch::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto m = (float) getHeight() / artThickness;
    drawHorizontalTrack (g, trackStartImage, trackMiddleImage, trackEndImage, w, m);

    const auto p = linearProportion (*this);
    drawImage (g, thumbImage, m, p * (w - (80.0f * m + 7.0f * m)) - 3.0f * m, 2.0f * m);
}

//==============================================================================
VerticalMultiSwitch::VerticalMultiSwitch()
    : trackStartImage (load (Images::vSwitchTopOff, Images::vSwitchTopOffSize))
    , trackMiddleImage (load (Images::vSwitchMiddleOff, Images::vSwitchMiddleOffSize))
    , trackEndImage (load (Images::vSwitchBottomOff, Images::vSwitchBottomOffSize))
    , thumbImage (load (Images::switchThumb, Images::switchThumbSize))
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void VerticalMultiSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown();

    juce::Slider::mouseDown (e);
}

void VerticalMultiSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (onMouseUp)
        onMouseUp();

    juce::Slider::mouseUp (e);
}

bool VerticalMultiSwitch::hitTest (int x, int y)
{
    const auto fx = (float) x / (float) getWidth(), fy = (float) y / (float) getHeight();
    return inside (fx, 0.15f, 0.85f) && inside (fy, 0.0333f, 0.9666f);
}

void VerticalMultiSwitch::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    const auto m = (float) getWidth() / artThickness;
    const auto capH = capLength * m - 0.5f;
    const auto middleH = h - std::ceil (2.0f * capH) - 7.0f * m;

    drawImage (g, trackStartImage, m, 0.0f, 0.0f);
    drawImage (g, trackMiddleImage, m, middleH / middleLength, 0.0f, std::floor (capH));
    drawImage (g, trackEndImage, m, 0.0f, std::floor (h - capH - 7.0f * m) - 1.0f);

    // The range start is at the bottom.
    const auto p = linearProportion (*this);
    drawImage (g, thumbImage, m, 4.0f * m, (1.0f - p) * (h - (76.0f * m + 7.0f * m)) - 3.0f * m);
}
} // namespace vrm::UIKit
