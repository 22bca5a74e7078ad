#pragma once

#include <juce_graphics/juce_graphics.h>

/** The toolkit's palette and typeface, shared by every widget, the editor and the dialogs. */
namespace vrm::UIKit
{
namespace Colours
{
    inline const juce::Colour light{ 0xf0aaaaaa }; // light grey, slightly translucent, for popups and outlines
    inline const juce::Colour dark{ 0xff222222 };
    inline const juce::Colour mid{ 0xff444444 };
    inline const juce::Colour green{ 0xff0cca23 };
    inline const juce::Colour red{ 0xffde1919 };
} // namespace Colours

namespace Fonts
{
    /** The four weights of the embedded face, as compiled into the program. */
    enum class Weight
    {
        regular,   // 400
        semiBold,  // 600
        bold,      // 700
        extraBold, // 800
    };

    /** Makes a font at the framework's default height from the embedded TrueType data of one weight. */
    juce::Font makeEmbeddedFont (Weight weight);

    inline const juce::Font regular = makeEmbeddedFont (Weight::regular);
    inline const juce::Font semiBold = makeEmbeddedFont (Weight::semiBold);
    inline const juce::Font bold = makeEmbeddedFont (Weight::bold);
    inline const juce::Font extraBold = makeEmbeddedFont (Weight::extraBold);
} // namespace Fonts
} // namespace vrm::UIKit
